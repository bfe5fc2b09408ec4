#include "storage/storageerror.h"

namespace appserver::storage {

namespace {

// PostgreSQL's read_only_sql_transaction: a write on a standby, or in a read-only session.
const QString readOnlyState = QStringLiteral("25006");

QString describe(const QString& step, const QSqlError& error) {
    QString text =
        QStringLiteral("%1: erro do banco de dados (tipo %2").arg(step).arg(int(error.type()));
    if (!error.nativeErrorCode().isEmpty()) {
        text += QStringLiteral(", código %1").arg(error.nativeErrorCode());
    }
    text += QLatin1Char(')');
    const QString message = error.databaseText().section(QLatin1Char('\n'), 0, 0).simplified();
    if (error.nativeErrorCode() == readOnlyState) {
        text += QStringLiteral(": o banco só aceita leituras (um servidor em espera, ou uma "
                               "promoção em andamento)");
    } else if (!message.isEmpty()) {
        text += QStringLiteral(": ") + message;
    }
    return text;
}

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

StorageError::StorageError(const QString& text, Cause cause, const QString& deskText)
    : std::runtime_error(text.toStdString()), cause_(cause), deskText_(deskText) {}

StorageError::StorageError(const QString& step, const QSqlError& error)
    : StorageError(describe(step, error), causeOf(error.nativeErrorCode())) {}

} // namespace appserver::storage
