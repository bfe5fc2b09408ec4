#pragma once
// A worker serving plain TCP on a poll loop of its own (epoll), with no event loop: each
// call costs the kernel's wake-up, one read and one write, and nothing of a socket object,
// notifier or timer list. The sessions' time limits are deadlines the loop sleeps to.
// Output beyond the connection's limit stops its reading until the desk takes it.
//
// After a turn that served something the loop polls its set without sleeping for a
// while before it sleeps in epoll_wait (wire/spinwait.h): on a virtual machine a thread
// woken from sleep costs more than a call, and a desk's next call often comes within
// microseconds. The budget adapts: it doubles (up to SessionLimits::pollSpinUs) when the
// poll found a call and halves when it found none; when another thread wanted the
// processor, polling stops until the worker next sleeps for half a millisecond, so a
// loaded machine's processors go to work, not to polling. The loop never polls after a
// turn that served nothing, so an idle worker sleeps and burns no processor time.
//
// A turn first takes in the bytes of every ready connection, then answers them all: on
// SQLite their pure reads share one read transaction (readturn.h), begun after the last
// request of the turn arrived and ended with the turn.
#include "network/helloqueue.h"
#include "network/sessionprotocol.h"
#include "network/worker.h"
#include "storage/readturn.h"

#include <QSqlDatabase>

#include <sys/epoll.h>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace appserver::network::detail {

class PollWorker : public Worker {
public:
    PollWorker(int index, const modules::ModuleRegistry& registry, const SessionLimits& limits,
               metrics::ServerMetrics* metrics);
    ~PollWorker() override;

    void start(const storage::DatabaseUrl& url) override;
    void stop() override;
    void drain() override;
    int queueDepth() const override { return queued_.loadRelaxed(); }

private:
    struct Connection;

    void take(qintptr socketDescriptor) override;
    void serve();
    // epoll_wait, after polling within the budget when the last turn was busy.
    int waitForEvents(epoll_event* events, int sleepMs);
    void takeAdopted();
    // Takes in what the connection sent; true when it has something to answer.
    bool readFrom(Connection& connection);
    // Answers every connection that readFrom() took bytes in for this turn.
    void answerReceived();
    void answer(Connection& connection);
    void flush(Connection& connection);
    void watch(Connection& connection);
    void arm(Connection& connection, SessionProtocol::Wait wait);
    void sweep();
    void beginDrain();
    void leaveHelloQueue(Connection& connection);
    void close(Connection& connection);

    std::optional<storage::ReadTurn> readTurn_; // on SQLite
    std::thread thread_;
    int poll_ = -1;
    int wake_ = -1;
    std::mutex mutex_; // guards adopted_
    std::vector<int> adopted_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> draining_{false};
    bool drainBegun_ = false; // on the worker's thread
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    HelloQueue<Connection> helloQueue_{awaitingHello_};
    // Those of this turn not answered yet (queueDepth).
    QAtomicInt queued_;
    std::vector<Connection*> received_; // this turn's, to answer; null once closed
    // Closed during this batch of events, freed after it: a later event of the same batch
    // may still name one (the hello queue's oldest, closed when a new connection came).
    std::vector<std::unique_ptr<Connection>> closed_;
    qint64 nextSweepMs_;
    int spinUs_;
    bool busy_ = false;
};

} // namespace appserver::network::detail
