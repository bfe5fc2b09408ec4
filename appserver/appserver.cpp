#include "appserver.h"

#include <stdexcept>

namespace appserver {

AppServer::AppServer(const ServeSettings& settings, const ModuleRegistry& registry)
    : settings_(settings), registry_(registry),
      listener_(std::make_unique<Listener>(workers_, settings.maxConnections)) {}

AppServer::~AppServer() {
    stop();
}

void AppServer::start() {
    for (int i = 0; i < settings_.workers; ++i) {
        workers_.push_back(makeWorker(i + 1, registry_, settings_.limits));
        workers_.back()->setAwaitingHelloCap((settings_.maxAwaitingHello + settings_.workers - 1) /
                                             settings_.workers);
        workers_.back()->start(settings_.database);
    }
    // Many desks connect at once when a shift starts.
    listener_->setListenBacklogSize(512);
    if (!listener_->listen(settings_.host, settings_.port)) {
        const QString reason = listener_->errorString();
        stop();
        throw std::runtime_error(QStringLiteral("não foi possível escutar em %1:%2: %3")
                                     .arg(settings_.host.toString())
                                     .arg(settings_.port)
                                     .arg(reason)
                                     .toStdString());
    }
}

void AppServer::stop() {
    listener_->close();
    for (auto& worker : workers_) {
        worker->stop();
    }
    workers_.clear();
}

} // namespace appserver
