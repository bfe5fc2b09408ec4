#pragma once
// A desk's local database for the cache refresh tests: a SQLite file opened through the
// host's data module, its tables made as mac-host --init-local-db or as mac-appserver
// --export-local makes them, with stale rows in FILIAL, COMPANHIA and CIAFILI (a branch
// renamed since, a company and a branch the server no longer has), and the host's cache
// refresher registered as at start-up.
#include "host/dtmdbgeral.h"
#include "host/localcacherefresh.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class LocalDesk {
public:
    enum class MadeBy { InitLocalDb, ExportLocal };

    // Fails the running test (QVERIFY) when the fixture cannot be built; check ready().
    explicit LocalDesk(MadeBy madeBy = MadeBy::InitLocalDb);
    bool ready() const { return ready_; }

    QSqlDatabase db() const { return module_.Database(); }
    // Sends the desk's next connections to 127.0.0.1:port.
    void useServer(quint16 port) const;

private:
    QTemporaryDir dir_;
    host::TdtmDBGeral module_;
    std::optional<host::LocalCacheRegistration> registration_;
    bool ready_ = false;
};

// Every row of FILIAL, COMPANHIA and CIAFILI, as text: equal snapshots, equal tables.
QString cachedTablesSnapshot(QSqlDatabase db);

// Runs AtualizaLocalCache with the one name; the host::Error's text, or "" when it succeeded.
QString refreshFailure(const QString& name = {});
