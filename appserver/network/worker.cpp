/*
 * Holds what both kinds of worker share: the session counts, the named database connection, the
 * environment each session gets and the choice of the kind itself. adopt() runs on the accepting
 * thread and passes the socket on through take(), while the database methods belong to the
 * worker's own thread.
 */
#include "network/worker.h"

#include "network/eventloopworker.h"
#include "network/peeraddress.h"
#include "network/pollworker.h"
#include "storage/hotread.h"

#include <chrono>

namespace appserver::network {

using detail::EventLoopWorker;
using detail::peerAddressOf;
using detail::peerHasClosed;
using detail::PollWorker;
using metrics::ServerMetrics;
using modules::ModuleRegistry;
using storage::DatabaseUrl;
using storage::ReadTurn;

Worker::Worker(int index, const ModuleRegistry& registry, const SessionLimits& limits,
               ServerMetrics* metrics)
    : registry_(registry), limits_(limits), metrics_(metrics), connectionName_(workerName(index)) {}

void Worker::adopt(qintptr socketDescriptor) {
    // Both counts rise before the socket is handed over; the other way round, the worker's thread
    // could end the session and lower a count not yet raised.
    sessions_.ref();
    awaitingHello_.ref();
    take(socketDescriptor);
}

void Worker::openDatabase(const DatabaseUrl& url) {
    database_ = storage::openDatabase(url, connectionName_, &limits_.database);
}

void Worker::closeDatabase() {
    if (database_.isValid()) {
        storage::closeDatabase(database_);
        // removeDatabase() wants no handle left on the connection, so the member is emptied first.
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

SessionEnvironment Worker::environmentFor(qintptr socketDescriptor, ReadTurn* readTurn) {
    const int fd = int(socketDescriptor);
    // The environment holds pointers into this worker, so it must not outlive it. The lambda keeps
    // only the descriptor's number and does not own the socket.
    return {&registry_,
            database_,
            limits_,
            peerAddressOf(fd),
            metrics_,
            readTurn,
            [fd] { return peerHasClosed(fd); },
            &inCallSince_};
}

// The 1 added keeps the result above 0, which inCallSinceMs() reserves for a worker that is in no
// call.
qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() +
           1;
}

QString workerName(int index) {
    return QStringLiteral("mac-appserver-worker-%1").arg(index);
}

std::unique_ptr<Worker> makeWorker(int index, const ModuleRegistry& registry,
                                   const SessionLimits& limits, ServerMetrics* metrics) {
    if (limits.tls) {
        return std::make_unique<EventLoopWorker>(index, registry, limits, metrics);
    }
    return std::make_unique<PollWorker>(index, registry, limits, metrics);
}

} // namespace appserver::network
