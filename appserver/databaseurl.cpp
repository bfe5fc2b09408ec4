#include "databaseurl.h"

#include "boundquery.h"
#include "storageerror.h"

namespace appserver {

QSqlDatabase openDatabase(const DatabaseUrl& url, const QString& connectionName) {
    const bool sqlite = url.kind == DatabaseUrl::Kind::Sqlite;
    QSqlDatabase db = common::AddDatabase(url, connectionName);
    if (sqlite) {
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!db.open()) {
        throw StorageError(QStringLiteral("abrir %1").arg(url.display()), db.lastError());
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
