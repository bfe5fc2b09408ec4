#include "storageerror.h"

namespace appserver {

namespace {

// PostgreSQL's read_only_sql_transaction: a write on a standby, or in a read-only session.
const QString readOnlyState = QStringLiteral("25006");

// PostgreSQL's SQLSTATE, or SQLite's result code (its low byte is the primary code).
StorageError::Cause causeOf(const QString& code) {
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01")) {
        return StorageError::Cause::Locked; // lock_timeout, deadlock
    }
    if (code == QLatin1String("57014") || code == QLatin1String("25P03")) {
        return StorageError::Cause::TimedOut; // statement_timeout, idle in transaction
    }
    if (code == readOnlyState) {
        return StorageError::Cause::ReadOnly;
    }
    bool numeric = false;
    const int primary = code.toInt(&numeric) & 0xff;
    if (numeric && (primary == 5 || primary == 6)) {
        return StorageError::Cause::Locked; // SQLITE_BUSY past the busy timeout, SQLITE_LOCKED
    }
    return StorageError::Cause::Failure;
}

} // namespace

StorageError::StorageError(const QString& text, Cause cause)
    : std::runtime_error(text.toStdString()), cause_(cause) {}

StorageError::StorageError(const QString& step, const QSqlError& error)
    : StorageError(QStringLiteral("%1: erro do banco de dados (tipo %2, código %3)%4")
                       .arg(step)
                       .arg(int(error.type()))
                       .arg(error.nativeErrorCode(),
                            error.nativeErrorCode() == readOnlyState
                                ? QStringLiteral(": o banco só aceita leituras (um servidor em "
                                                 "espera, ou uma promoção em andamento)")
                                : QString()),
                   causeOf(error.nativeErrorCode())) {}

} // namespace appserver
