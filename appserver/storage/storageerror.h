#pragma once
// A database failure. Its text names the step, the driver's error code and the first line
// of the driver's message, which names what failed (a table, a constraint, the disk) and
// not the bound values: PostgreSQL quotes a key's values in the lines after it, left out,
// and no value the statements bind can fail a conversion, whose message would quote it.
// So it may be logged as it is. Its cause says what the desk may be told: a call that met
// another transaction's locks, or ran out of time, may simply be tried again; a database
// that takes no writes (a standby) changed nothing either; a COMMIT whose connection broke
// may have been kept. A failure that says more than its cause gives the desk its own text
// (deskText).
#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace appserver::storage {

class StorageError : public std::runtime_error {
public:
    enum class Cause { Failure, Locked, TimedOut, ReadOnly, OutcomeUnknown };

    explicit StorageError(const QString& text, Cause cause = Cause::Failure,
                          const QString& deskText = {});
    StorageError(const QString& step, const QSqlError& error);
    Cause cause() const { return cause_; }
    // Empty for the text the cause gives.
    const QString& deskText() const { return deskText_; }

private:
    Cause cause_;
    QString deskText_;
};

} // namespace appserver::storage
