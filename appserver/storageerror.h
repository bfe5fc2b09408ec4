#pragma once
// A database failure. Its text names the step and the driver's error code but never the
// bound values, so it may be logged as it is. Its cause says what the desk may be told: a
// call that met another transaction's locks, or ran out of time, may simply be tried
// again; a database that takes no writes (a standby) changed nothing either; a COMMIT
// whose connection broke may have been kept.
#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace appserver {

class StorageError : public std::runtime_error {
public:
    enum class Cause { Failure, Locked, TimedOut, ReadOnly, OutcomeUnknown };

    explicit StorageError(const QString& text, Cause cause = Cause::Failure);
    StorageError(const QString& step, const QSqlError& error);
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

} // namespace appserver
