#include "storage/transaction.h"

#include "storage/databasefile.h"
#include "storage/hotread.h"
#include "storage/pgstatement.h"
#include "storage/storageerror.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace appserver::storage {

using detail::PgStatement;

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

// After a failed COMMIT: a connection still open means the server answered it with an
// error, having rolled back; a connection gone may have taken the COMMIT with it after the
// server made it durable (or while a synchronous standby was still confirming it).
bool commitSurelyFailed(const QSqlDatabase& db) {
    pg_conn* const handle = PgStatement::handleOf(db);
    return !handle || PQstatus(handle) == CONNECTION_OK;
}

// Watches the warnings PostgreSQL sends while a COMMIT runs. One comes when the COMMIT's
// wait for a synchronous standby is cancelled (an administrator releasing the changes a
// lost standby holds up): the change is then kept on this server alone, where a promotion
// could lose it, so that COMMIT's success does not mean the change is safe. Every notice
// still goes on to the receiver there was before.
class CommitWarnings {
public:
    explicit CommitWarnings(pg_conn* handle)
        : handle_(handle),
          previous_(handle ? PQsetNoticeReceiver(handle, &CommitWarnings::receive, this)
                           : nullptr) {}
    ~CommitWarnings() {
        if (handle_) {
            PQsetNoticeReceiver(handle_, previous_, nullptr);
        }
    }
    CommitWarnings(const CommitWarnings&) = delete;
    CommitWarnings& operator=(const CommitWarnings&) = delete;

    bool warned() const { return warned_; }

private:
    static void receive(void* self, const PGresult* notice) {
        auto* watch = static_cast<CommitWarnings*>(self);
        const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
        watch->warned_ = watch->warned_ || (severity && qstrcmp(severity, "WARNING") == 0);
        if (watch->previous_) {
            watch->previous_(nullptr, notice);
        }
    }

    pg_conn* handle_;
    PQnoticeReceiver previous_;
    bool warned_ = false;
};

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
    const CommitWarnings warnings(PgStatement::handleOf(db_));
    const bool committed = db_.commit();
    if (committed && warnings.warned()) {
        throw StorageError(QStringLiteral("confirmar a transação: o PostgreSQL confirmou com um "
                                          "aviso (a espera pelo servidor em espera síncrono foi "
                                          "interrompida)"),
                           StorageError::Cause::OutcomeUnknown);
    }
    if (!committed) {
        const StorageError failure(QStringLiteral("confirmar a transação"),
                                   withEngineCode(db_.lastError(), db_));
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

} // namespace appserver::storage
