#pragma once
// The schema's version and the steps that bring a database up to it. A database records
// the version it was brought to: SQLite in its header (PRAGMA user_version), PostgreSQL in
// the one-row table VERSAOESQUEMA. One that records none is version 0: no tables yet, or
// the tables as they stood before versions were recorded. At start the server runs each
// step past the recorded version, in order, each in one transaction with the version it
// reaches, so a step that fails leaves the database at the version before it.
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <vector>

namespace appserver::storage {

struct SchemaStep {
    int version; // what the database is at once the step has run
    std::vector<QString> statements;
    // Run after the statements, for what they cannot say alone (a column added only where
    // it is missing); in the same transaction.
    std::function<void(QSqlDatabase&)> more;
};

// Runs the steps past the recorded version (steps in increasing version). Throws
// StorageError when a step fails or the database takes no writes, and
// portuguese::OperatorError, changing nothing, when the database records a version newer
// than the last step's: a newer server has been there.
void upgradeSchema(QSqlDatabase& db, const std::vector<SchemaStep>& steps);

// Only reads: throws portuguese::OperatorError, as upgradeSchema does, when the database
// records a version newer than the last step's; StorageError when it cannot be read.
void requireKnownVersion(QSqlDatabase& db, const std::vector<SchemaStep>& steps);

// The version the database records, 0 for none. Throws StorageError.
int recordedSchemaVersion(QSqlDatabase& db);

} // namespace appserver::storage
