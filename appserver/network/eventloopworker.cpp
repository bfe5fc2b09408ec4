#include "network/eventloopworker.h"

#include "storage/hotread.h"

#include "network/peeraddress.h"
#include "network/session.h"
#include "storage/storageerror.h"

namespace appserver {

EventLoopWorker::EventLoopWorker(int index, const ModuleRegistry& registry,
                                 const SessionLimits& limits, ServerMetrics* metrics)
    : registry_(registry), limits_(limits), metrics_(metrics), connectionName_(workerName(index)) {
    thread_.setObjectName(connectionName_);
}

EventLoopWorker::~EventLoopWorker() {
    stop();
}

void EventLoopWorker::start(const DatabaseUrl& url) {
    moveToThread(&thread_);
    thread_.start();
    QString failure;
    QMetaObject::invokeMethod(
        this, [this, &url, &failure] { openDatabase(url, &failure); },
        Qt::BlockingQueuedConnection);
    if (!failure.isEmpty()) {
        stop();
        throw StorageError(failure);
    }
}

void EventLoopWorker::openDatabase(const DatabaseUrl& url, QString* failure) {
    try {
        database_ = appserver::openDatabase(url, connectionName_, &limits_.database);
    } catch (const StorageError& error) {
        *failure = QString::fromUtf8(error.what());
    }
}

void EventLoopWorker::stop() {
    if (!thread_.isRunning()) {
        return;
    }
    QMetaObject::invokeMethod(this, &EventLoopWorker::closeAll, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void EventLoopWorker::closeAll() {
    const QList<Session*> sessions = findChildren<Session*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(sessions);
    if (database_.isValid()) {
        closeDatabase(database_);
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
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

void EventLoopWorker::adopt(qintptr socketDescriptor) {
    sessions_.ref();
    awaitingHello_.ref();
    QMetaObject::invokeMethod(
        this, [this, socketDescriptor] { createSession(socketDescriptor); }, Qt::QueuedConnection);
}

void EventLoopWorker::createSession(qintptr socketDescriptor) {
    auto* session = new Session(
        socketDescriptor,
        {&registry_, database_, limits_, peerAddressOf(socketDescriptor), metrics_, nullptr,
         [socketDescriptor] { return peerHasClosed(socketDescriptor); }, &inCallSince_},
        this);
    helloQueue_.append(session);
    connect(session, &Session::welcomed, this, [this, session] { leaveHelloQueue(session); });
    connect(session, &Session::finished, this, [this, session] {
        leaveHelloQueue(session);
        sessions_.deref();
        session->deleteLater();
    });
    if (draining_) {
        session->drain();
    } else if (helloQueue_.size() > awaitingHelloCap_) {
        helloQueue_.front()->drop();
    }
}

void EventLoopWorker::leaveHelloQueue(Session* session) {
    if (helloQueue_.removeOne(session)) {
        awaitingHello_.deref();
    }
}

} // namespace appserver
