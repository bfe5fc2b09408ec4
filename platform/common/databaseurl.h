#pragma once
// A database's address as both programs take it:
//   sqlite:PATH                                        a SQLite file
//   postgresql://[user[:password]@]host[:port][,host[:port]...]/dbname[?params]
//                                                      a PostgreSQL database
// Several hosts are tried in turn, as libpq does; `target_session_attrs` (read-write: only a
// primary that accepts writes) and `connect_timeout` (seconds per host) are the parameters
// taken, each passed on to libpq.
// A password may stand in the URL only where no one else can read it: never on a command
// line, which every user of the machine can see, but in the environment or in a settings
// file readable by its owner alone. Elsewhere libpq finds it (PGPASSWORD, ~/.pgpass).
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <variant>

namespace common {

// Who may read the place a URL was written.
enum class Readers {
    Anyone,   // a command line, a settings file others may read
    OwnerOnly // the environment, a settings file only its owner may read
};

// OwnerOnly for a file neither its group nor others may read.
Readers readersOfFile(const QString& path);

struct DatabaseHost {
    QString name{};
    int port = -1; // -1: the driver's default
};

struct DatabaseUrl {
    enum class Kind { Sqlite, Postgresql };
    Kind kind = Kind::Sqlite;
    QString path{};              // SQLite file
    QList<DatabaseHost> hosts{}; // in the order libpq tries them
    QString user{};
    QString password{}; // empty: libpq looks for it
    QString database{};
    QString targetSessionAttrs{}; // empty: libpq's default (any server)
    int connectTimeoutSeconds = -1;

    QString driver() const; // QSQLITE or QPSQL
    // The hosts as the URL writes them: "h1:5432,h2".
    QString hostList() const;
    // The URL with any password left out, fit for logs and messages.
    QString display() const;
};

// The URL, or a Portuguese text saying what is wrong with it (never the password).
std::variant<DatabaseUrl, QString> parseDatabaseUrl(const QString& text, Readers readers);

// Any URL as it may be shown or logged, malformed ones too: the password masked.
QString displayDatabaseUrl(const QString& text);

// A new connection under connectionName with the URL's driver and parameters, not opened.
QSqlDatabase addDatabase(const DatabaseUrl& url, const QString& connectionName);

} // namespace common
