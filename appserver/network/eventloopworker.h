#pragma once
// A worker whose sessions are Qt sockets on the thread's event loop: the one for TLS.
#include "network/worker.h"

#include <QObject>
#include <QSqlDatabase>
#include <QThread>

namespace appserver {

class Session;

class EventLoopWorker : public QObject, public Worker {
    Q_OBJECT
public:
    EventLoopWorker(int index, const ModuleRegistry& registry, const SessionLimits& limits,
                    ServerMetrics* metrics);
    ~EventLoopWorker() override;

    void start(const DatabaseUrl& url) override;
    void stop() override;
    void drain() override;
    void adopt(qintptr socketDescriptor) override;

private:
    void openDatabase(const DatabaseUrl& url, QString* failure);
    void createSession(qintptr socketDescriptor);
    void closeAll();
    void leaveHelloQueue(Session* session);

    const ModuleRegistry& registry_;
    SessionLimits limits_;
    ServerMetrics* metrics_;
    QString connectionName_;
    QSqlDatabase database_;
    QThread thread_;
    QList<Session*> helloQueue_; // awaiting their hello, oldest first
    bool draining_ = false;      // on the worker's thread
};

} // namespace appserver
