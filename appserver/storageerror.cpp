#include "storageerror.h"

namespace appserver {

namespace {

// PostgreSQL's read_only_sql_transaction: a write on a standby, or in a read-only session.
const QString readOnlyState = QStringLiteral("25006");

} // namespace

StorageError::StorageError(const QString& text, Outcome outcome)
    : std::runtime_error(text.toStdString()), outcome_(outcome) {}

StorageError::StorageError(const QString& step, const QSqlError& error)
    : StorageError(QStringLiteral("%1: erro do banco de dados (tipo %2, código %3)%4")
                       .arg(step)
                       .arg(int(error.type()))
                       .arg(error.nativeErrorCode(),
                            error.nativeErrorCode() == readOnlyState
                                ? QStringLiteral(": o banco só aceita leituras (um servidor em "
                                                 "espera, ou uma promoção em andamento)")
                                : QString()),
                   error.nativeErrorCode() == readOnlyState ? Outcome::ReadOnly
                                                            : Outcome::NotApplied) {}

} // namespace appserver
