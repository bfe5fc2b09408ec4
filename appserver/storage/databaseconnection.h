#pragma once
// The server's connections to its database: opening one (the URL's form and its password
// rule are in common/databaseurl.h) with its settings, and reviving one the database lost.
// Each thread opens its own connection, since Qt SQL connections may not cross threads.
#include "storage/databasetimeouts.h"

#include "common/databaseurl.h"

#include <QSqlDatabase>
#include <QString>

namespace appserver::storage {

using common::DatabaseUrl;

// Opens a new connection under connectionName; throws StorageError when it fails.
// SQLite files get write-ahead logging, full sync, a busy timeout and foreign keys, and the
// process's engine keeps no allocation statistics (they would lock every allocation).
// A serving connection (a worker's) passes its time limits, which stay with the connection
// when it is opened again; preparation (schema, demo data, export) runs without them.
QSqlDatabase openDatabase(const DatabaseUrl& url, const QString& connectionName,
                          const DatabaseTimeouts* timeouts = nullptr);

// Throws StorageError naming the file when an open SQLite database may only be read: its
// file, or the WAL files beside it, are read-only (a read-only folder without them fails
// openDatabase already). Takes the write lock for a moment. Nothing on PostgreSQL.
void requireWritable(QSqlDatabase& db, const DatabaseUrl& url);

// After a failure: when the connection no longer answers (the database's server restarted,
// the network dropped it), closes and opens it again; while the database stays away it is
// left closed, for the next call to open. Statements prepared on it must be prepared again.
// Never throws.
void reopenIfLost(QSqlDatabase& db);

// Tells every connection of the process that the database was lost or came back: each
// checks itself (reopenIfLost) before its next call.
void noteDatabaseChange();
// Before a call: opens a connection left closed, and checks it when the database changed
// since `checked` (the caller's count of changes, updated here).
void reviveBeforeCall(QSqlDatabase& db, quint64& checked);

} // namespace appserver::storage
