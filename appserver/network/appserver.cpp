/*
 * Ties together the listener that takes desk connections, the workers that hold the sessions and,
 * when configured, the metrics server. start listens if that has not been done, brings up the
 * workers and then the metrics server, whose gauge callback walks the workers. Shutting down goes
 * the other way: drain closes the listener and waits for sessions to end, and stop takes
 * everything down.
 */
#include "network/appserver.h"

#include <QDeadlineTimer>

#include <numeric>
#include <stdexcept>
#include <thread>

namespace appserver::network {

using detail::Listener;
using detail::MetricsServer;
using metrics::ServerMetrics;
using modules::ModuleRegistry;

// Without metricsListen, metrics_ is null, and that null pointer is what the listener and workers
// receive.
AppServer::AppServer(const ServeSettings& settings, const ModuleRegistry& registry)
    : settings_(settings), registry_(registry),
      metrics_(settings.metricsListen ? std::make_unique<ServerMetrics>(registry.methodNames())
                                      : nullptr),
      listener_(std::make_unique<Listener>(workers_, settings.maxConnections, metrics_.get())) {}

AppServer::~AppServer() {
    stop();
}

void AppServer::listen() {
    // Many desks connect at once when a shift starts.
    listener_->setListenBacklogSize(512);
    if (!listener_->listenSteadily(settings_.host, settings_.port)) {
        throw std::runtime_error(QStringLiteral("não foi possível escutar em %1:%2: %3")
                                     .arg(settings_.host.toString())
                                     .arg(settings_.port)
                                     .arg(listener_->errorString())
                                     .toStdString());
    }
}

void AppServer::start() {
    // A caller may call listen first, to learn of a failed bind before any worker runs.
    if (!listener_->isListening()) {
        listen();
    }
    for (int i = 0; i < settings_.workers; ++i) {
        workers_.push_back(makeWorker(i + 1, registry_, settings_.limits, metrics_.get()));
        // Divides the cap among the workers, rounding up so that a small one does not become 0:
        // 100 over 8 workers gives 13 each, and 3 over 8 gives 1.
        workers_.back()->setAwaitingHelloCap((settings_.maxAwaitingHello + settings_.workers - 1) /
                                             settings_.workers);
        workers_.back()->start(settings_.database);
    }
    if (metrics_) {
        metricsServer_ = std::make_unique<MetricsServer>(*metrics_, settings_.database,
                                                         [this] { readGauges(); });
        try {
            metricsServer_->start(settings_.metricsListen->first, settings_.metricsListen->second);
        } catch (...) {
            // The workers are already running when the metrics server fails to start, so they are
            // stopped before the error goes on.
            stop();
            throw;
        }
    }
}

void AppServer::readGauges() {
    int open = 0;
    for (std::size_t i = 0; i < workers_.size(); ++i) {
        open += workers_[i]->sessionCount();
        // Workers are numbered from 1, as start numbered them.
        metrics_->setQueueDepth(int(i + 1), workers_[i]->queueDepth());
    }
    metrics_->setOpenConnections(open);
    metrics_->sampleProcess();
    // Read at each scrape: a reload may have put another certificate in force.
    if (settings_.limits.tls) {
        metrics_->setCertificateExpiry(
            settings_.limits.tls->current().localCertificate().expiryDate());
    }
}

int AppServer::openConnections() const {
    return std::accumulate(workers_.begin(), workers_.end(), 0, [](int sum, const auto& worker) {
        return sum + worker->sessionCount();
    });
}

// Returns how many sessions are still open, 0 when they ended in time. The listener closes first
// so the count can fall. The workers stay up; ending them is left to stop.
int AppServer::drain(int graceMs) {
    listener_->close();
    for (auto& worker : workers_) {
        worker->drain();
    }
    const QDeadlineTimer deadline(graceMs);
    while (openConnections() > 0 && !deadline.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return openConnections();
}

// May run more than once, as when the destructor follows an explicit stop: the metrics server is
// then null and the worker list empty.
void AppServer::stop() {
    // First: it reads the workers.
    metricsServer_.reset();
    listener_->close();
    for (auto& worker : workers_) {
        worker->stop();
    }
    workers_.clear();
}

} // namespace appserver::network
