#pragma once
// Runs a test program once per database: "sqlite" always, "postgresql" when
// MAC_TEST_PG_URL names a cluster (skipped otherwise). Each backend gets its own database
// and, unless the program runs none, one server binary on it, started on first use and
// kept for the program's run; the fixture is loaded afresh before every test function.
#include "serverprocess.h"
#include "testdatabase.h"

#include <map>
#include <memory>
#include <optional>

class Backends {
public:
    struct Backend {
        std::unique_ptr<TestDatabase> database;
        std::unique_ptr<ServerProcess> server;
    };

    // programName: lower-case letters and digits, part of the PostgreSQL database name.
    // serverArguments: nullopt when the program starts no server of its own.
    explicit Backends(QString programName,
                      std::optional<QStringList> serverArguments = QStringList{});

    // The global data rows (column "backend"), for initTestCase_data.
    static void addRows();

    // The current row's backend with its fixture reloaded and its server running (if any), or
    // nullptr with the reason (skip or failure) in *why.
    Backend* current(QString* why, bool* skip);

    // Stops the servers and drops the databases.
    void clear() { backends_.clear(); }

private:
    QString programName_;
    std::optional<QStringList> serverArguments_;
    std::map<QString, Backend> backends_;
};

// In init(): fetches the current backend into `target`, skipping or failing the test.
#define MAC_USE_BACKEND(backends, target)                                                          \
    do {                                                                                           \
        QString why_;                                                                              \
        bool skip_ = false;                                                                        \
        target = (backends).current(&why_, &skip_);                                                \
        if (!target && skip_)                                                                      \
            QSKIP(qPrintable(why_));                                                               \
        if (!target)                                                                               \
            QFAIL(qPrintable(why_));                                                               \
    } while (false)
