#pragma once
// The local database's address as the operator writes it:
//   sqlite:PATH                                   a SQLite file
//   postgresql://[user@]host[:port]/dbname         a PostgreSQL database
// A PostgreSQL password never comes in the URL, which ends up on command lines and in
// settings files: libpq takes it from PGPASSWORD or from its password file (~/.pgpass).
#include <QString>

namespace host {

struct DatabaseUrl {
    QString driver; // Qt SQL driver: QSQLITE or QPSQL
    QString databaseName;
    QString host;
    int port = -1; // -1: the driver's default
    QString user;
};

// Raises host::Error, naming the URL without any password, when it cannot be used.
DatabaseUrl ParseDatabaseUrl(const QString& url);

// The URL as it may be shown or logged: any password left out.
QString DisplayDatabaseUrl(const QString& url);

} // namespace host
