#include "storage/databaseconnection.h"

#include "logging/calllog.h"
#include "storage/boundquery.h"
#include "storage/hotread.h"
#include "storage/storageerror.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace appserver::storage {

using logging::lcServer;

namespace {

// What an opening tried, for the administrator who must fix it; never the password.
QString attempted(const DatabaseUrl& url) {
    if (url.kind == DatabaseUrl::Kind::Sqlite) {
        return QStringLiteral("SQLite, arquivo %1").arg(url.path);
    }
    const QString user = url.user.isEmpty() ? QStringLiteral("(o do sistema)") : url.user;
    if (url.hosts.size() > 1) {
        return QStringLiteral("PostgreSQL, servidores %1, banco %2, usuário %3%4")
            .arg(url.hostList(), url.database, user,
                 url.targetSessionAttrs.isEmpty()
                     ? QString()
                     : QStringLiteral(", target_session_attrs=") + url.targetSessionAttrs);
    }
    const common::DatabaseHost& host = url.hosts.first();
    return QStringLiteral("PostgreSQL, servidor %1, porta %2, banco %3, usuário %4")
        .arg(host.name, host.port < 0 ? QStringLiteral("(a padrão)") : QString::number(host.port),
             url.database, user);
}

// The database's own words (libpq's, SQLite's) on one line, rather than Qt's summary.
QString driverMessage(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return text.simplified();
}

std::atomic<quint64> databaseChanges{0};

// The engine's allocation statistics take one process-wide lock on every allocation,
// which the workers' connections then contend for on every call; nothing here reads
// them. A setting of the whole library, so it takes effect only before the engine's
// first use in the process, which opening the first connection is.
void leaveOutAllocationStatistics() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// Preparation's connections wait longer for SQLite's lock than a call does: nothing waits
// on them but the administrator.
constexpr int preparationBusyMs = 10000;

// The serving limits as connection options, kept by the connection for every reopening;
// PostgreSQL takes them as settings of the session (libpq's "options").
QString timeoutOptions(bool sqlite, const DatabaseTimeouts& timeouts) {
    if (sqlite) {
        return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(timeouts.lockMs);
    }
    return QStringLiteral("options='-c lock_timeout=%1 -c statement_timeout=%2"
                          " -c idle_in_transaction_session_timeout=%3'")
        .arg(timeouts.lockMs)
        .arg(timeouts.statementMs)
        .arg(timeouts.idleInTransactionMs);
}

void addConnectOptions(QSqlDatabase& db, const QString& options) {
    const QString given = db.connectOptions();
    db.setConnectOptions(given.isEmpty() ? options : given + QLatin1Char(';') + options);
}

} // namespace

void noteDatabaseChange() {
    databaseChanges.fetch_add(1, std::memory_order_relaxed);
}

void reviveBeforeCall(QSqlDatabase& db, quint64& checked) {
    const quint64 changes = databaseChanges.load(std::memory_order_relaxed);
    if (!db.isOpen()) {
        db.open();
    } else if (changes != checked) {
        reopenIfLost(db);
    }
    checked = changes;
}

void reopenIfLost(QSqlDatabase& db) {
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT 1"))) {
        return;
    }
    probe = QSqlQuery();
    closeDatabase(db);
    if (db.open()) {
        qCInfo(lcServer) << "conexão com o banco de dados reaberta:" << db.connectionName();
    }
}

QSqlDatabase openDatabase(const DatabaseUrl& url, const QString& connectionName,
                          const DatabaseTimeouts* timeouts) {
    const bool sqlite = url.kind == DatabaseUrl::Kind::Sqlite;
    QSqlDatabase db = common::addDatabase(url, connectionName);
    if (sqlite) {
        leaveOutAllocationStatistics();
    }
    if (timeouts) {
        addConnectOptions(db, timeoutOptions(sqlite, *timeouts));
    } else if (sqlite) {
        addConnectOptions(db, QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(preparationBusyMs));
    }
    if (!db.open()) {
        throw StorageError(QStringLiteral("não foi possível abrir o banco de dados (%1): %2")
                               .arg(attempted(url), driverMessage(db.lastError())));
    }
    if (sqlite) {
        try {
            for (const char* pragma :
                 {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
                runPlain(db, QStringLiteral("configurar o SQLite"), QString::fromLatin1(pragma));
            }
        } catch (const StorageError& failure) {
            // A folder that cannot be written fails here (WAL needs files beside the database).
            throw StorageError(QStringLiteral("não foi possível usar o banco de dados (%1): %2")
                                   .arg(attempted(url), QString::fromUtf8(failure.what())));
        }
    } else {
        // libpq writes the server's notices ("already exists, skipping" for each table the
        // schema finds) straight to stderr, outside the log.
        runPlain(db, QStringLiteral("configurar o PostgreSQL"),
                 QStringLiteral("SET client_min_messages = warning"));
    }
    return db;
}

void requireWritable(QSqlDatabase& db, const DatabaseUrl& url) {
    sqlite3* handle = sqliteHandle(db);
    if (!handle) {
        return;
    }
    // SQLite opens a file it may not write for reading, without a word; and with WAL files
    // left read-only beside it, only taking the write lock tells.
    QString refusal;
    if (sqlite3_db_readonly(handle, "main") == 1) {
        refusal = QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY));
    } else {
        try {
            runPlain(db, QStringLiteral("reservar a gravação"), QStringLiteral("BEGIN IMMEDIATE"));
            runPlain(db, QStringLiteral("reservar a gravação"), QStringLiteral("ROLLBACK"));
        } catch (const StorageError& failure) {
            refusal = QString::fromUtf8(failure.what());
        }
    }
    if (!refusal.isEmpty()) {
        throw StorageError(QStringLiteral("o banco de dados (%1) não aceita gravação: %2")
                               .arg(attempted(url), refusal));
    }
}

} // namespace appserver::storage
