#pragma once
// Where the server keeps its data, as given on the command line: "sqlite:PATH" for a file,
// "postgresql://user[:password]@host[:port]/database" for a shared server. Opening gives
// each thread its own connection, since Qt SQL connections may not cross threads.
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <optional>

namespace appserver {

struct DatabaseUrl {
    enum class Kind { Sqlite, Postgresql };
    Kind kind = Kind::Sqlite;
    QString path; // SQLite file
    QString host;
    int port = 5432;
    QString user;
    QString password; // empty: libpq looks for it (PGPASSWORD, ~/.pgpass)
    QString database;

    // The URL with any password left out, fit for logs and messages.
    QString display() const;
};

// Reads a URL; nullopt when it has neither form.
std::optional<DatabaseUrl> parseDatabaseUrl(const QString& text);

// Opens a new connection under connectionName; throws std::runtime_error when it fails.
// SQLite files get write-ahead logging, full sync, a busy timeout and foreign keys.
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

QSqlDatabase openDatabase(const DatabaseUrl& url, const QString& connectionName);

} // namespace appserver
