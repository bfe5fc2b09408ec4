#pragma once
// mac-appserver's settings from its command line:
//   --listen HOST:PORT     where to accept desks (default 127.0.0.1:47300; port 0 picks one)
//   --db URL               sqlite:PATH or postgresql://user@host:port/db
//                          (default sqlite:mac-appserver.db in the working folder)
//   --seed-demo[=FLIGHTS]  replace the data with demo data, up to FLIGHTS flights per
//                          programme (default 12), then serve
//   --seed-only            with --seed-demo: exit after seeding
//   --export-local URL     write the master data into a desk's local database and exit
//   --workers N            worker threads, each with its own database connection
//   --max-frame-bytes N    largest message accepted or sent
//   --message-timeout-ms N time a message may take to arrive
//   --idle-timeout-ms N    silence between calls after which a connection is closed
//   --max-connections N    open connections past which a new desk is refused
//   --token-file PATH      the access token desks must present (or MAC_APPSERVER_TOKEN);
//                          required to listen anywhere but loopback
//   --tls-cert PATH        with --tls-key PATH: desks connect over TLS with this
//                          certificate (PEM) and its unencrypted private key
// MAC_APPSERVER_LISTEN and MAC_APPSERVER_DB stand for --listen and --db when those are not
// given. A URL in --db or --export-local may not carry a password, since a command line
// is visible to every user of the machine; MAC_APPSERVER_DB may, or libpq finds it
// (PGPASSWORD, ~/.pgpass).
#include "databaseurl.h"
#include "sessionlimits.h"

#include <QHostAddress>
#include <QStringList>

#include <optional>
#include <variant>

namespace appserver {

struct ServerSettings {
    QHostAddress host = QHostAddress::LocalHost;
    quint16 port = 47300;
    DatabaseUrl database;
    std::optional<int> seedFlights;
    bool seedOnly = false;
    std::optional<DatabaseUrl> exportLocal;
    int workers = 4;
    SessionLimits limits;
    int maxConnections = 500;
};

// What to do instead of running: print text (to stdout when code is 0, else stderr)
// and exit with code.
struct EarlyExit {
    int code = 0;
    QString text;
};

std::variant<ServerSettings, EarlyExit> parseSettings(const QStringList& arguments);

} // namespace appserver
