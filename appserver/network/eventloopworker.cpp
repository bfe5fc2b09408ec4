/*
 * Runs a worker's sessions on the Qt event loop of a thread it owns. The worker moves itself to
 * that thread, and its public methods hand their work there as calls: starting and stopping block
 * until the work is done, while taking a connection and draining return at once. Sessions are the
 * worker's direct children, which is how closing and draining find them. An epoll set of the same
 * descriptors sits beside the loop only to be counted.
 */
#include "network/eventloopworker.h"

#include "network/session.h"
#include "storage/storageerror.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <exception>

namespace appserver::network::detail {

using metrics::ServerMetrics;
using modules::ModuleRegistry;
using storage::DatabaseUrl;
using storage::StorageError;

EventLoopWorker::EventLoopWorker(int index, const ModuleRegistry& registry,
                                 const SessionLimits& limits, ServerMetrics* metrics)
    : Worker(index, registry, limits, metrics), readiness_(::epoll_create1(EPOLL_CLOEXEC)) {
    thread_.setObjectName(connectionName_);
}

EventLoopWorker::~EventLoopWorker() {
    stop();
    if (readiness_ >= 0) {
        ::close(readiness_);
    }
}

void EventLoopWorker::start(const DatabaseUrl& url) {
    moveToThread(&thread_);
    thread_.start();
    // The worker's own StorageError, if its database does not open, rethrown here whole.
    std::exception_ptr failure;
    // Blocks until the lambda has run, which is what lets it capture this frame's locals by
    // reference. An exception must not leave a call made by Qt's event loop, so it travels back as
    // an exception_ptr.
    QMetaObject::invokeMethod(
        this,
        [this, &url, &failure] {
            try {
                openDatabase(url);
            } catch (const StorageError&) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure) {
        stop();
        std::rethrow_exception(failure);
    }
}

void EventLoopWorker::stop() {
    if (!thread_.isRunning()) {
        return;
    }
    // Must come before quit(): a blocking call needs the loop still running, and the sockets and
    // the database connection have to be closed on the thread that uses them.
    QMetaObject::invokeMethod(this, &EventLoopWorker::closeAll, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void EventLoopWorker::closeAll() {
    const QList<Session*> sessions = findChildren<Session*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(sessions);
    closeDatabase();
}

void EventLoopWorker::drain() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            draining_ = true;
            for (Session* session : findChildren<Session*>(Qt::FindDirectChildrenOnly)) {
                session->drain();
            }
        },
        Qt::QueuedConnection);
}

void EventLoopWorker::take(qintptr socketDescriptor) {
    QMetaObject::invokeMethod(
        this, [this, socketDescriptor] { createSession(socketDescriptor); }, Qt::QueuedConnection);
}

void EventLoopWorker::createSession(qintptr socketDescriptor) {
    auto* session = new Session(socketDescriptor, environmentFor(socketDescriptor), this);
    // Closing the descriptor takes it out of the set.
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = int(socketDescriptor);
    ::epoll_ctl(readiness_, EPOLL_CTL_ADD, int(socketDescriptor), &event);
    helloQueue_.join(session);
    connect(session, &Session::welcomed, this, [this, session] { helloQueue_.leave(session); });
    // A welcomed session has left the queue by now, so this second leave() does nothing. The
    // session is still emitting the signal here, hence deleteLater() and not delete.
    connect(session, &Session::finished, this, [this, session] {
        helloQueue_.leave(session);
        sessionEnded();
        session->deleteLater();
    });
    // A descriptor whose creation was queued behind the drain was not among the children drained
    // then, so it is drained here.
    if (draining_) {
        session->drain();
    } else if (Session* oldest = helloQueue_.pastCap(awaitingHelloCap_)) {
        oldest->drop();
    }
}

// Counts what is ready without taking it: the set reports input level by level, so the
// worker's own event loop still sees every byte.
int EventLoopWorker::queueDepth() const {
    // The zero timeout makes this return at once; the count stops at 256, and a failed wait (-1)
    // reads as 0.
    epoll_event events[256];
    return std::max(0, ::epoll_wait(readiness_, events, 256, 0));
}

} // namespace appserver::network::detail
