#pragma once
// A worker thread: its own database connection and the sessions of the connections
// handed to it. Calls of one worker's sessions run one at a time; the workers run side by
// side, each with its own connection to the database. Plain TCP is served by a poll loop
// of the worker's own (pollworker.h), TLS by a Qt event loop (eventloopworker.h), since
// only Qt's socket speaks TLS.
#include "metrics/servermetrics.h"
#include "modules/moduleregistry.h"
#include "network/sessionlimits.h"
#include "network/sessionprotocol.h"
#include "storage/databaseconnection.h"

#include <QAtomicInt>
#include <QSqlDatabase>

#include <limits>
#include <memory>

namespace appserver::network {

class Worker {
public:
    Worker(int index, const modules::ModuleRegistry& registry, const SessionLimits& limits,
           metrics::ServerMetrics* metrics);
    virtual ~Worker() = default;

    // Starts the thread and opens its database connection there; throws StorageError
    // when the database cannot be opened.
    virtual void start(const storage::DatabaseUrl& url) = 0;
    // Ends every session, closes the connection and joins the thread.
    virtual void stop() = 0;

    // Thread-safe: the server is stopping. Connections awaiting their hello are closed;
    // the others have what they already sent answered and are closed once nothing is left
    // to answer or to send, so sessionCount() falls to 0.
    virtual void drain() = 0;
    // Thread-safe: gives a freshly accepted socket to this worker, counted at once among
    // its sessions and those awaiting their hello.
    void adopt(qintptr socketDescriptor);
    int sessionCount() const { return sessions_.loadRelaxed(); }
    // Of those, the ones whose hello is not answered yet.
    int awaitingHelloCount() const { return awaitingHello_.loadRelaxed(); }
    // Before start(): how many of this worker's connections may await their hello; one
    // more closes the one that has waited longest.
    void setAwaitingHelloCap(int cap) { awaitingHelloCap_ = cap; }
    // Thread-safe: connections whose messages are ready and wait for this worker's turn.
    virtual int queueDepth() const = 0;
    // Since when (steadyMs()) this worker has been in a call; 0 when it is not.
    qint64 inCallSinceMs() const { return inCallSince_.loadRelaxed(); }

protected:
    // On the adopting thread: hands the socket over to the worker's own.
    virtual void take(qintptr socketDescriptor) = 0;
    // On the worker's thread.
    void openDatabase(const storage::DatabaseUrl& url);
    void closeDatabase();
    // What a session on this socket serves with; readTurn as in SessionEnvironment.
    SessionEnvironment environmentFor(qintptr socketDescriptor,
                                      storage::ReadTurn* readTurn = nullptr);
    // A session has ended.
    void sessionEnded() { sessions_.deref(); }

    const modules::ModuleRegistry& registry_;
    SessionLimits limits_;
    metrics::ServerMetrics* metrics_;
    const QString connectionName_;
    QSqlDatabase database_;
    QAtomicInt awaitingHello_;
    int awaitingHelloCap_ = std::numeric_limits<int>::max();

private:
    QAtomicInteger<qint64> inCallSince_;
    QAtomicInt sessions_;
};

// A monotonic clock in milliseconds, never 0.
qint64 steadyMs();

// The name of worker `index`'s thread and database connection.
QString workerName(int index);

// metrics: where the sessions count their calls; nullptr counts nothing.
std::unique_ptr<Worker> makeWorker(int index, const modules::ModuleRegistry& registry,
                                   const SessionLimits& limits, metrics::ServerMetrics* metrics);

} // namespace appserver::network
