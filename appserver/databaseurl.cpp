#include "databaseurl.h"

#include "boundquery.h"
#include "storageerror.h"

#include <QSqlError>

namespace appserver {

namespace {

// What an opening tried, for the administrator who must fix it; never the password.
QString attempted(const DatabaseUrl& url) {
    if (url.kind == DatabaseUrl::Kind::Sqlite) {
        return QStringLiteral("SQLite, arquivo %1").arg(url.path);
    }
    return QStringLiteral("PostgreSQL, servidor %1, porta %2, banco %3, usuário %4")
        .arg(url.host, url.port < 0 ? QStringLiteral("(a padrão)") : QString::number(url.port),
             url.database, url.user.isEmpty() ? QStringLiteral("(o do sistema)") : url.user);
}

// The database's own words (libpq's, SQLite's) on one line, rather than Qt's summary.
QString driverMessage(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return text.simplified();
}

} // namespace

QSqlDatabase openDatabase(const DatabaseUrl& url, const QString& connectionName) {
    const bool sqlite = url.kind == DatabaseUrl::Kind::Sqlite;
    QSqlDatabase db = common::AddDatabase(url, connectionName);
    if (sqlite) {
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!db.open()) {
        throw StorageError(QStringLiteral("não foi possível abrir o banco de dados (%1): %2")
                               .arg(attempted(url), driverMessage(db.lastError())));
    }
    if (sqlite) {
        for (const char* pragma :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
            runPlain(db, QStringLiteral("configurar o SQLite"), QString::fromLatin1(pragma));
        }
    }
    return db;
}

} // namespace appserver
