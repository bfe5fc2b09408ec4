#pragma once
// A database failure. Its text names the step, the driver's error code and the first line
// of the driver's message, which names what failed (a table, a constraint, the disk) and
// not the bound values: PostgreSQL quotes a key's values in the lines after it, left out,
// and no value the statements bind can fail a conversion, whose message would quote it.
// So it may be logged as it is. What the desk is told is the general "nothing was changed"
// unless the failure says more (deskText).
#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace appserver {

class StorageError : public std::runtime_error {
public:
    explicit StorageError(const QString& text, const QString& deskText = {});
    StorageError(const QString& step, const QSqlError& error);

    // Empty for the general text.
    const QString& deskText() const { return deskText_; }

private:
    QString deskText_;
};

} // namespace appserver
