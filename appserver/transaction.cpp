/*
 * Ties a database transaction to an object's lifetime, with open_ telling the destructor whether a
 * rollback is still due.
 */
#include "transaction.h"

#include "storageerror.h"

namespace appserver {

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
    open_ = false;
    if (!db_.commit()) {
        // Copied before the rollback, which may replace the connection's last error.
        const QSqlError error = db_.lastError();
        db_.rollback();
        throw StorageError(QStringLiteral("confirmar a transação"), error);
    }
}

} // namespace appserver
