#pragma once
// A worker whose sessions are Qt sockets on the thread's event loop: the one for TLS.
// While the thread is in a call, the sockets that have bytes waiting are the queue
// (queueDepth): a poll set of its sessions' descriptors, asked from the metrics' thread.
#include "network/helloqueue.h"
#include "network/worker.h"

#include <QObject>
#include <QSqlDatabase>
#include <QThread>

namespace appserver::network::detail {

class Session;

class EventLoopWorker : public QObject, public Worker {
    Q_OBJECT
public:
    EventLoopWorker(int index, const modules::ModuleRegistry& registry, const SessionLimits& limits,
                    metrics::ServerMetrics* metrics);
    ~EventLoopWorker() override;

    void start(const storage::DatabaseUrl& url) override;
    void stop() override;
    void drain() override;
    int queueDepth() const override;

private:
    void take(qintptr socketDescriptor) override;
    void createSession(qintptr socketDescriptor);
    void closeAll();

    QThread thread_;
    HelloQueue<Session> helloQueue_{awaitingHello_};
    int readiness_ = -1;    // the sessions' descriptors, watched for input
    bool draining_ = false; // on the worker's thread
};

} // namespace appserver::network::detail
