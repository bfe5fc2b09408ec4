/*
 * Builds the exception's text from the step, the error type and the native code, leaving out the
 * message QSqlError carries.
 */
#include "storageerror.h"

namespace appserver {

StorageError::StorageError(const QString& text) : std::runtime_error(text.toStdString()) {}

StorageError::StorageError(const QString& step, const QSqlError& error)
    : StorageError(QStringLiteral("%1: erro do banco de dados (tipo %2, código %3)")
                       .arg(step)
                       .arg(int(error.type()))
                       .arg(error.nativeErrorCode())) {}

} // namespace appserver
