#pragma once
// A database failure. Its text names the step and the driver's error code but never the
// bound values, so it may be logged as it is.
#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace appserver {

class StorageError : public std::runtime_error {
public:
    explicit StorageError(const QString& text);
    StorageError(const QString& step, const QSqlError& error);
};

} // namespace appserver
