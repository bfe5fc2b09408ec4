#pragma once
// The administrator's HTTP address (--metrics-listen), on a thread of its own so that
// neither a scrape nor a probe waits behind a desk's call:
//   GET /metrics  every metric in Prometheus' text format
//   GET /health   200 "ok" while the database answers, 503 otherwise: what a balancer probes
//                 (HEAD the same, without the text)
// Anything else is 404. Nothing here needs a login: listen on loopback, or on an
// address only the monitoring and the balancer can reach.
#include "metrics/servermetrics.h"
#include "storage/databaseconnection.h"

#include <QHostAddress>
#include <QThread>

#include <functional>
#include <memory>

namespace appserver::network::detail {

class MetricsServer {
public:
    // beforeScrape sets the gauges that are read rather than counted; it runs on the
    // server's thread.
    MetricsServer(metrics::ServerMetrics& metrics, storage::DatabaseUrl database,
                  std::function<void()> beforeScrape);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Throws std::runtime_error when the address cannot be bound.
    void start(const QHostAddress& host, quint16 port);
    void stop();
    QHostAddress address() const { return address_; }
    quint16 port() const { return port_; }

private:
    struct Endpoint;

    metrics::ServerMetrics& metrics_;
    storage::DatabaseUrl database_;
    std::function<void()> beforeScrape_;
    QThread thread_;
    QObject context_; // on thread_, where the endpoint is made and ended
    std::unique_ptr<Endpoint> endpoint_;
    QHostAddress address_;
    quint16 port_ = 0;
};

} // namespace appserver::network::detail
