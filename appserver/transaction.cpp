#include "transaction.h"

#include "databasefile.h"
#include "hotread.h"
#include "storageerror.h"

#include <sqlite3.h>

namespace appserver {

namespace {

// Qt's SQLite driver reports a failed commit without the engine's code; the handle still
// holds it until the next statement.
QSqlError withEngineCode(const QSqlError& error, const QSqlDatabase& db) {
    sqlite3* handle = sqliteHandle(db);
    if (!error.nativeErrorCode().isEmpty() || !handle) {
        return error;
    }
    return QSqlError(error.driverText(), error.databaseText(), error.type(),
                     QString::number(sqlite3_extended_errcode(handle)));
}

} // namespace

Transaction::Transaction(QSqlDatabase& db) : db_(db) {
    if (!db_.transaction()) {
        throw StorageError(QStringLiteral("iniciar a transação"), db_.lastError());
    }
}

Transaction::~Transaction() {
    if (open_) {
        db_.rollback();
    }
}

void Transaction::commit() {
    requireFileInPlace(db_); // rolled back by the destructor
    open_ = false;
    if (!db_.commit()) {
        const QSqlError error = withEngineCode(db_.lastError(), db_);
        db_.rollback();
        throw StorageError(QStringLiteral("confirmar a transação"), error);
    }
}

} // namespace appserver
