#pragma once
// What the serving part of mac-appserver needs to start (appserver.h), each with its
// default.
#include "network/sessionlimits.h"
#include "storage/databaseconnection.h"

#include "contract/canprogserv.h"

#include <QHostAddress>

#include <optional>
#include <utility>

namespace appserver::network {

// What serving needs; the command line's own settings extend it (serversettings.h).
struct ServeSettings {
    QHostAddress host = QHostAddress::LocalHost;
    quint16 port = contract::DefaultPort; // 0: any free port
    storage::DatabaseUrl database;
    int workers = 4;
    SessionLimits limits;
    // Open connections past which a new one is refused, not counting those awaiting their
    // hello.
    int maxConnections = 500;
    // Connections awaiting their hello; past it the one that has waited longest is closed.
    int maxAwaitingHello = 256;
    // Where /metrics and /health are served; off when not set.
    std::optional<std::pair<QHostAddress, quint16>> metricsListen;
};

} // namespace appserver::network
