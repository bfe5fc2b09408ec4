#pragma once
// The base of a test class that talks to the real server over the wire: every test
// function runs once per backend (backends.h), with `client_` connected and greeted
// beforehand and closed afterwards. A derived class declares only its test functions.
#include "backends.h"
#include "wireclient.h"

#include <QObject>
#include <QStringList>

// Small limits for the tests of what the server refuses, and the arguments that set them
// (the hello waits as long as any message).
inline constexpr qint64 testFrameLimit = 65536;
inline constexpr int testMessageTimeoutMs = 1000;
QStringList testLimitArguments();

class ServerTestCase : public QObject {
    Q_OBJECT

public:
    // programName and serverArguments as for Backends.
    explicit ServerTestCase(const QString& programName, const QStringList& serverArguments = {});

protected:
    Backends::Backend* backend_ = nullptr; // the current row's, set in init()
    WireClient client_;

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();
    void cleanupTestCase();

private:
    Backends backends_;
};
