#pragma once
// The server's tables, created when missing and upgraded when older. The same statements
// run on SQLite and on PostgreSQL. Date-times are stored as text "yyyy-MM-dd HH:mm:ss" (see
// storeddatetime.h) so both engines compare and order them alike.
//
//   FILIAL       branches
//   COMPANHIA    airline companies: code, acronym, name
//   CIAFILI      which companies a branch serves
//   BASE         airports: code, acronym, name
//   PROGSERV     service programmes of a branch: company, period, IDSITUACAO 'P' pending
//                or 'C' cancelled, DTCANCEL when cancelled; numbered per branch
//   VOOPROGSERV  flights of a programme: flight, leg, take-off, bases, occupancy, days
//   SIGLACOMP    passengers of a flight by class
//   AUDITPROGSERV  who cancelled a programme or deleted a flight, when and from where
//
// Each change to them is a new step at the end of schemaSteps(), never an edit of an
// earlier one: a database is brought up step by step from the version it records
// (schemaversion.h).
#include "storage/schemaversion.h"

#include <QSqlDatabase>

namespace appserver::storage {

const std::vector<SchemaStep>& schemaSteps();
// The version this server brings a database to: the last step's.
int schemaVersion();

// Creates the tables, or brings an older database up to schemaVersion(). Throws
// StorageError when a statement fails, portuguese::OperatorError for a newer database.
void createSchema(QSqlDatabase& db);

} // namespace appserver::storage
