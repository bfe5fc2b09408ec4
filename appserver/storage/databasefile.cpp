/*
 * Asks SQLite whether the open database file is still at its path and throws if not, with one text
 * for the error and another for the desk.
 */
#include "storage/databasefile.h"

#include "storage/hotread.h"
#include "storage/storageerror.h"

#include <sqlite3.h>

namespace appserver::storage {

void requireFileInPlace(const QSqlDatabase& db) {
    sqlite3* handle = sqliteHandle(db);
    if (!handle) {
        return;
    }
    int moved = 0;
    // Only a clear "moved" stops the caller: if SQLite cannot answer the question, the call
    // returns as if the file were in place.
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK ||
        moved == 0) {
        return;
    }
    const QString path = db.databaseName();
    throw StorageError(
        QStringLiteral("o arquivo do banco de dados %1 foi removido ou substituído enquanto "
                       "aberto; gravação recusada (reinicie o servidor com o arquivo certo)")
            .arg(path),
        StorageError::Cause::Failure,
        QStringLiteral("O arquivo do banco de dados do servidor de aplicação (%1) foi removido "
                       "ou substituído; nada foi alterado. Avise o suporte.")
            .arg(path));
}

} // namespace appserver::storage
