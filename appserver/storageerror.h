#pragma once
// A database failure. Its text names the step and the driver's error code but never the
// bound values, so it may be logged as it is. Its outcome says what the desk may be told
// about the change it asked for.
#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace appserver {

class StorageError : public std::runtime_error {
public:
    enum class Outcome {
        NotApplied, // nothing of the call was kept
        ReadOnly,   // the database takes no writes (a standby); nothing was kept
        Unknown     // the connection broke during COMMIT: it may have been kept
    };

    explicit StorageError(const QString& text, Outcome outcome = Outcome::NotApplied);
    // ReadOnly when the database refused a write as read-only (SQLSTATE 25006).
    StorageError(const QString& step, const QSqlError& error);

    Outcome outcome() const { return outcome_; }

private:
    Outcome outcome_;
};

} // namespace appserver
