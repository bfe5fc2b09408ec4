#pragma once
// The serving part of mac-appserver: the workers with their database connections, the
// listener in front of them and, when asked, the administrator's metrics address. Usable
// in-process as well as from main().
#include "modules/moduleregistry.h"
#include "network/listener.h"
#include "network/metricsserver.h"
#include "network/servesettings.h"
#include "storage/databaseconnection.h"

#include <QHostAddress>

#include <memory>
#include <vector>

namespace appserver::network {

class AppServer {
public:
    AppServer(const ServeSettings& settings, const modules::ModuleRegistry& registry);
    ~AppServer();

    // Binds the desks' address; throws std::runtime_error when it cannot. Called before
    // anything opens the database, so a server that cannot listen opens no connection;
    // no desk is accepted before start().
    void listen();
    // Listens (if not yet), opens the workers' database connections and serves; throws
    // StorageError or std::runtime_error.
    void start();
    // Stops accepting and lets every connection have the calls it sent answered, then
    // closes it (Worker::drain), for at most graceMs; the connections still open then.
    int drain(int graceMs);
    // Stops accepting, ends every session and joins the workers.
    void stop();

    QHostAddress address() const { return listener_->serverAddress(); }
    quint16 port() const { return listener_->serverPort(); }
    // The metrics address's port; 0 when it is off.
    quint16 metricsPort() const { return metricsServer_ ? metricsServer_->port() : 0; }

private:
    int openConnections() const;
    // Runs on the metrics server's thread while the workers stand.
    void readGauges();

    ServeSettings settings_;
    const modules::ModuleRegistry& registry_;
    std::unique_ptr<metrics::ServerMetrics> metrics_;
    std::unique_ptr<detail::MetricsServer> metricsServer_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::unique_ptr<detail::Listener> listener_;
};

} // namespace appserver::network
