/*
 * Hands out the database and server of the current data row, creating them on first use and
 * caching them by backend name. An unavailable backend is reported as a skip, a database or server
 * failure as a reason alone.
 */
#include "backends.h"

#include <QTest>

Backends::Backends(QString programName, std::optional<QStringList> serverArguments)
    : programName_(std::move(programName)), serverArguments_(std::move(serverArguments)) {}

void Backends::addRows() {
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

Backends::Backend* Backends::current(QString* why, bool* skip) {
    QFETCH_GLOBAL(QString, backend);
    if (!TestDatabase::available(backend)) {
        *skip = true;
        *why = QStringLiteral("MAC_TEST_PG_URL não definida: sem PostgreSQL de teste");
        return nullptr;
    }
    try {
        Backend& entry = backends_[backend];
        if (!entry.database) {
            entry.database = std::make_unique<TestDatabase>(backend, programName_);
        }
        // Runs on the first call too, so the fixture is already loaded when the server starts.
        entry.database->reset();
        if (serverArguments_ && !entry.server) {
            auto server = std::make_unique<ServerProcess>();
            if (!server->start(entry.database->urlText(), *serverArguments_)) {
                *why = QStringLiteral("o servidor não iniciou: ") + server->failure();
                return nullptr;
            }
            // Stored only after a successful start: a server that failed is destroyed, and the
            // next call tries a new one.
            entry.server = std::move(server);
        }
        return &entry;
    } catch (const std::exception& failure) {
        *why = QString::fromUtf8(failure.what());
        return nullptr;
    }
}
