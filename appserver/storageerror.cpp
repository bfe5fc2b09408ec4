#include "storageerror.h"

namespace appserver {

namespace {

QString describe(const QString& step, const QSqlError& error) {
    QString text =
        QStringLiteral("%1: erro do banco de dados (tipo %2").arg(step).arg(int(error.type()));
    if (!error.nativeErrorCode().isEmpty()) {
        text += QStringLiteral(", código %1").arg(error.nativeErrorCode());
    }
    text += QLatin1Char(')');
    const QString message = error.databaseText().section(QLatin1Char('\n'), 0, 0).simplified();
    if (!message.isEmpty()) {
        text += QStringLiteral(": ") + message;
    }
    return text;
}

} // namespace

StorageError::StorageError(const QString& text, const QString& deskText)
    : std::runtime_error(text.toStdString()), deskText_(deskText) {}

StorageError::StorageError(const QString& step, const QSqlError& error)
    : StorageError(describe(step, error)) {}

} // namespace appserver
