#include "transaction.h"

#include "pgstatement.h"
#include "storageerror.h"

#include <libpq-fe.h>

namespace appserver {

namespace {

// After a failed COMMIT: a connection still open means the server answered it with an
// error, having rolled back; a connection gone may have taken the COMMIT with it after the
// server made it durable (or while a synchronous standby was still confirming it).
bool commitSurelyFailed(const QSqlDatabase& db) {
    pg_conn* const handle = PgStatement::handleOf(db);
    return !handle || PQstatus(handle) == CONNECTION_OK;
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
    open_ = false;
    if (!db_.commit()) {
        const StorageError failure(QStringLiteral("confirmar a transação"), db_.lastError());
        const bool failed = commitSurelyFailed(db_);
        db_.rollback();
        if (!failed) {
            throw StorageError(QString::fromUtf8(failure.what()) +
                                   QStringLiteral(" (conexão perdida durante a confirmação)"),
                               StorageError::Cause::OutcomeUnknown);
        }
        throw failure;
    }
}

} // namespace appserver
