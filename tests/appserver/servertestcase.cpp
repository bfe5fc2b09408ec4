/*
 * Ties Qt Test's hooks to the cached backends and the wire client, so that each test function
 * begins with reset data and a new connection.
 */
#include "servertestcase.h"

#include <QTest>

QStringList testLimitArguments() {
    return {QStringLiteral("--max-frame-bytes"),    QString::number(testFrameLimit),
            QStringLiteral("--message-timeout-ms"), QString::number(testMessageTimeoutMs),
            QStringLiteral("--hello-timeout-ms"),   QString::number(testMessageTimeoutMs)};
}

ServerTestCase::ServerTestCase(const QString& programName, const QStringList& serverArguments)
    : backends_(programName, serverArguments) {}

void ServerTestCase::initTestCase_data() {
    Backends::addRows();
}

void ServerTestCase::init() {
    // Returns from init() on a skip or failure, so backend_ is not null below.
    MAC_USE_BACKEND(backends_, backend_);
    QVERIFY(client_.connectTo(backend_->server->port()));
    QVERIFY(client_.hello());
}

void ServerTestCase::cleanup() {
    client_.close();
}

void ServerTestCase::cleanupTestCase() {
    // Backend declares its server after its database, so the server is stopped before its database
    // is dropped.
    backends_.clear();
}
