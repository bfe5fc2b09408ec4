/*
 * Serves many connections from one thread with a single epoll loop. Each pass waits, reads one
 * chunk from each readable connection, answers what was read as one batch, then expires deadlines
 * and begins a drain if asked. Other threads reach the loop through atomic-style flags or a locked
 * list of descriptors, followed by a write to an eventfd that wakes it. Connection state is
 * touched on the worker's thread alone, and a closed connection stays in memory until its pass
 * ends, so pointers held by the batch remain valid.
 */
#include "network/pollworker.h"

#include "storage/hotread.h"

#include "storage/storageerror.h"

#include "wire/spinwait.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <limits>
#include <optional>
#include <utility>

namespace appserver::network::detail {

using metrics::ServerMetrics;
using modules::ModuleRegistry;
using storage::DatabaseUrl;
using storage::StorageError;

namespace {

constexpr qint64 never = std::numeric_limits<qint64>::max();
constexpr int eventsPerWait = 64;
// The adaptive budget falls no lower while the processor is free, so a burst after a lull
// finds it again; a sleep this long means the processor is free again.
constexpr int kLeastSpinUs = 2;
constexpr auto kQuietAfter = std::chrono::microseconds(500);

// The steady clock keeps deadlines unaffected by changes to the system time.
qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

struct PollWorker::Connection {
    Connection(int fd, const SessionEnvironment& environment) : fd(fd), protocol(environment) {}

    // Becomes -1 once closed; the object outlives that until the end of the pass, so code holding
    // a pointer checks this first.
    int fd;
    SessionProtocol protocol;
    QByteArray out;
    // Bytes of out already sent. With 1000 bytes in out and 600 sent, pending() is 400 and the
    // next send starts at offset 600.
    qsizetype sent = 0;
    // The wait that deadlineMs belongs to, handed to the protocol when the deadline passes.
    SessionProtocol::Wait wait = SessionProtocol::Wait::Hello;
    qint64 deadlineMs = never;
    bool inHelloQueue = true;
    bool paused = false; // reading waits for the output to drain
    bool closing = false;
    // Stays 0 until the poll set has accepted the descriptor, which watch() uses to choose between
    // adding and modifying.
    uint32_t events = 0; // what the poll set watches now

    qsizetype pending() const { return out.size() - sent; }
};

PollWorker::PollWorker(int index, const ModuleRegistry& registry, const SessionLimits& limits,
                       ServerMetrics* metrics)
    : Worker(index, registry, limits, metrics), nextSweepMs_(never), spinUs_(limits.pollSpinUs) {}

PollWorker::~PollWorker() {
    stop();
}

void PollWorker::start(const DatabaseUrl& url) {
    poll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = nullptr; // the wake-up descriptor
    if (poll_ < 0 || wake_ < 0 || ::epoll_ctl(poll_, EPOLL_CTL_ADD, wake_, &event) != 0) {
        stop();
        throw StorageError(
            QStringLiteral("Não foi possível criar o laço de espera do trabalhador: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    // The worker's own StorageError, if its database does not open, rethrown here whole.
    std::promise<void> opened;
    std::future<void> started = opened.get_future();
    // The promise is captured by reference because start() waits on its future before leaving; the
    // URL is copied. After a failed opening the thread ends without serving, and stop() joins it.
    thread_ = std::thread([this, url, &opened] {
        try {
            openDatabase(url);
            if (database_.driverName() == QLatin1String("QSQLITE")) {
                readTurn_.emplace(database_);
            }
        } catch (const StorageError&) {
            opened.set_exception(std::current_exception());
            return;
        }
        opened.set_value();
        serve();
        // The read turn was built on the database connection, so it goes first.
        readTurn_.reset();
        closeDatabase();
    });
    try {
        started.get();
    } catch (const StorageError&) {
        stop();
        throw;
    }
}

// Also cleans up after a start() that failed halfway: the thread is joined if there is one, and
// whichever descriptors exist are closed. The join comes first because the loop uses both
// descriptors, and setting them to -1 makes a second call harmless.
void PollWorker::stop() {
    if (thread_.joinable()) {
        stopping_ = true;
        const quint64 one = 1;
        (void)!::write(wake_, &one, sizeof one);
        thread_.join();
    }
    for (int descriptor : {poll_, wake_}) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
    poll_ = wake_ = -1;
}

void PollWorker::drain() {
    // The flag is set before the wake-up, so the pass that the wake-up causes sees it.
    draining_ = true;
    const quint64 one = 1;
    (void)!::write(wake_, &one, sizeof one);
}

void PollWorker::take(qintptr socketDescriptor) {
    {
        // The lock covers just the push, and the wake-up follows it, so a woken worker finds the
        // descriptor in the list.
        const std::lock_guard lock(mutex_);
        adopted_.push_back(static_cast<int>(socketDescriptor));
    }
    const quint64 one = 1;
    (void)!::write(wake_, &one, sizeof one);
}

void PollWorker::serve() {
    epoll_event events[eventsPerWait];
    for (;;) {
        // Sleeps until the nearest deadline: one 800 ms ahead gives 800, one already past gives 0,
        // and with no deadline -1 waits without limit.
        const int sleepMs = nextSweepMs_ == never
                                ? -1
                                : static_cast<int>(std::clamp<qint64>(
                                      nextSweepMs_ - nowMs(), 0, std::numeric_limits<int>::max()));
        const int ready = waitForEvents(events, sleepMs);
        for (int i = 0; i < ready; ++i) {
            // Those not looked at yet and those taken in, still to be answered.
            queued_.storeRelaxed(ready - i - 1 + int(received_.size()));
            auto* connection = static_cast<Connection*>(events[i].data.ptr);
            if (!connection) {
                // One read resets the eventfd's counter, so several wake-ups may collapse into one
                // event. Nothing is lost, as takeAdopted() empties the whole list.
                quint64 count = 0;
                (void)!::read(wake_, &count, sizeof count);
                if (stopping_) {
                    break;
                }
                takeAdopted();
                continue;
            }
            if (connection->fd < 0) {
                continue; // closed by an earlier event of this batch
            }
            const uint32_t what = events[i].events;
            if (what & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                // A hang-up or error shows as a failed read.
                if (readFrom(*connection)) {
                    received_.push_back(connection);
                }
            } else if (what & EPOLLOUT) {
                flush(*connection);
            }
        }
        if (stopping_) {
            break;
        }
        // Answering waits until the whole batch has been read, so that one read turn can cover it.
        answerReceived();
        if (nowMs() >= nextSweepMs_) {
            sweep();
        }
        if (draining_ && !drainBegun_) {
            beginDrain();
        }
        // Frees the connections closed in this pass. Doing it earlier would leave dangling
        // pointers in the events array and in the callers of close().
        closed_.clear();
    }
    // Descriptors handed over but not yet taken in become connections first, so the loop below
    // closes them and counts them off like the rest.
    takeAdopted();
    while (!connections_.empty()) {
        close(*connections_.begin()->second);
    }
    closed_.clear();
}

// Polls without sleeping for a short budget when the last sleeping wait found events, then falls
// back to a sleeping wait. With a limit of 50 µs, a budget of 20 grows to 40 and then 50 on hits,
// and halves on misses down to 2. Contention sets it to 0, and a sleep of at least 500 µs restores
// the minimum. A limit of 0 keeps polling off.
int PollWorker::waitForEvents(epoll_event* events, int sleepMs) {
    const int least = std::min(kLeastSpinUs, limits_.pollSpinUs);
    if (busy_ && spinUs_ > 0 && sleepMs != 0) {
        int ready = 0;
        const wire::SpinOutcome spin = wire::SpinWait(std::chrono::microseconds(spinUs_), [&] {
            ready = ::epoll_wait(poll_, events, eventsPerWait, 0);
            return ready != 0;
        });
        if (spin == wire::SpinOutcome::Ready) {
            spinUs_ = std::min(spinUs_ * 2, limits_.pollSpinUs);
            return ready;
        }
        // Another thread wanted the processor: no polling until the worker has slept a while.
        spinUs_ = spin == wire::SpinOutcome::Contended ? 0 : std::max(spinUs_ / 2, least);
    }
    const auto before = std::chrono::steady_clock::now();
    const int ready = ::epoll_wait(poll_, events, eventsPerWait, sleepMs);
    busy_ = ready > 0;
    if (spinUs_ == 0 && std::chrono::steady_clock::now() - before >= kQuietAfter) {
        spinUs_ = least;
    }
    return ready;
}

void PollWorker::takeAdopted() {
    std::vector<int> adopted;
    {
        // Swapping the list out keeps the lock short, so the thread handing over connections does
        // not wait while these are set up.
        const std::lock_guard lock(mutex_);
        adopted.swap(adopted_);
    }
    for (int fd : adopted) {
        const int on = 1;
        // Answers are whole frames written at once; Nagle would only hold back their tails.
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection =
            std::make_unique<Connection>(fd, environmentFor(fd, readTurn_ ? &*readTurn_ : nullptr));
        Connection& added = *connection;
        connections_.emplace(fd, std::move(connection));
        helloQueue_.join(&added);
        arm(added, SessionProtocol::Wait::Hello);
        watch(added);
        if (added.events == 0 || drainBegun_) {
            close(added); // the poll set refused it, or the server is stopping
        }
    }
    // A loop, because one batch may add several. With a cap of 100 and 103 waiting, the three
    // oldest are closed; close() takes each off the queue, which ends the loop.
    while (Connection* oldest = helloQueue_.pastCap(awaitingHelloCap_)) {
        close(*oldest);
    }
}

// Returns true when bytes were taken in and the connection should be answered. It reads at most
// one chunk, so a busy desk cannot hold up the others; the poll set is level-triggered and reports
// what remains on the next pass.
bool PollWorker::readFrom(Connection& connection) {
    char chunk[64 * 1024];
    const size_t most = static_cast<size_t>(std::min<qint64>(limits_.readChunkBytes, sizeof chunk));
    const ssize_t n = ::recv(connection.fd, chunk, most, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        close(connection); // the desk left, or the connection broke
        return false;
    }
    if (n < 0 || connection.closing) {
        return false; // a closing connection only drains what the desk still sends
    }
    // When received() returns false, the deadline already running stays as it is.
    if (connection.protocol.received(QByteArrayView(chunk, n))) {
        arm(connection, SessionProtocol::Wait::Message);
    }
    return true;
}

void PollWorker::answerReceived() {
    if (received_.empty()) {
        return;
    }
    // One turn spans the whole batch, and is closed before the loop can sleep again.
    if (readTurn_) {
        readTurn_->open();
    }
    // By index: answering one connection may close it, which nulls its entry.
    for (size_t i = 0; i < received_.size(); ++i) {
        queued_.storeRelaxed(int(received_.size() - i - 1));
        if (Connection* connection = received_[i]) {
            answer(*connection);
        }
    }
    received_.clear();
    if (readTurn_) {
        readTurn_->close();
    }
}

// Appends answers to the output until the protocol has no more or the output passes its limit,
// then sends. The connection may be closed on return, since flush() can close it; flush() also
// calls back here once a paused connection's output has gone.
void PollWorker::answer(Connection& connection) {
    while (connection.protocol.answerNext(connection.out)) {
        arm(connection, connection.protocol.wait());
        if (connection.protocol.welcomed()) {
            leaveHelloQueue(connection);
        }
        if (connection.pending() > limits_.maxPendingOutputBytes) {
            connection.paused = true; // the flush that drains it resumes
            break;
        }
    }
    // Checked once per connection, so later calls cannot push the closing deadline further away.
    if (connection.protocol.closing() && !connection.closing) {
        connection.closing = true;
        connection.deadlineMs = nowMs() + kCloseGraceMs;
        nextSweepMs_ = std::min(nextSweepMs_, connection.deadlineMs);
    }
    flush(connection);
}

void PollWorker::flush(Connection& connection) {
    while (connection.pending() > 0) {
        // MSG_NOSIGNAL turns a write to a broken connection into an error return; without it
        // SIGPIPE could end the process.
        const ssize_t n =
            ::send(connection.fd, connection.out.constData() + connection.sent,
                   static_cast<size_t>(connection.pending()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            connection.sent += n;
        } else if (n < 0 && errno == EAGAIN) {
            break;
        } else if (n < 0 && errno != EINTR) {
            close(connection);
            return;
        }
    }
    // The order of these checks matters. A closing connection ends here; a paused one may still
    // hold unanswered frames, so it must resume before the drain check could close it.
    if (connection.pending() == 0) {
        connection.out.clear();
        connection.sent = 0;
        if (connection.closing) {
            close(connection); // the error is on its way: nothing else will be read
            return;
        }
        if (std::exchange(connection.paused, false)) {
            answer(connection); // the frames already read wait no longer
            return;
        }
        if (drainBegun_ && !connection.protocol.midMessage()) {
            close(connection); // stopping: everything it sent is answered
            return;
        }
    }
    watch(connection);
}

void PollWorker::watch(Connection& connection) {
    // A paused connection is not watched for input, so unread bytes stay in the kernel and TCP
    // slows the sender. Output is watched only while some is pending, because a writable socket
    // would otherwise wake the loop on each pass.
    const uint32_t wanted = (connection.paused || connection.closing ? 0u : uint32_t(EPOLLIN)) |
                            (connection.pending() > 0 ? uint32_t(EPOLLOUT) : 0u);
    if (wanted == connection.events && connection.events != 0) {
        return;
    }
    epoll_event event{};
    event.events = wanted;
    event.data.ptr = &connection;
    if (::epoll_ctl(poll_, connection.events == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, connection.fd,
                    &event) == 0) {
        connection.events = wanted;
    }
}

void PollWorker::arm(Connection& connection, SessionProtocol::Wait wait) {
    connection.wait = wait;
    connection.deadlineMs = nowMs() + timeoutOf(wait, limits_);
    // This is a lower bound on the deadlines, not the exact minimum. If deadlines are 5000 and
    // 9000 and the first moves to 12000, the sweep at 5000 expires nothing and sets 9000.
    nextSweepMs_ = std::min(nextSweepMs_, connection.deadlineMs);
}

void PollWorker::sweep() {
    const qint64 now = nowMs();
    nextSweepMs_ = never;
    // Expired connections are collected first, because closing one erases it from the map being
    // walked.
    std::vector<Connection*> expired;
    for (const auto& [fd, connection] : connections_) {
        if (connection->deadlineMs <= now) {
            expired.push_back(connection.get());
        } else {
            nextSweepMs_ = std::min(nextSweepMs_, connection->deadlineMs);
        }
    }
    for (Connection* connection : expired) {
        if (connection->closing) {
            close(*connection); // a desk that does not read is cut off
            continue;
        }
        connection->protocol.expire(connection->wait, connection->out);
        // Sends what expire() put in the output and, if the protocol is now closing, starts the
        // grace period.
        answer(*connection);
    }
}

// What the desks sent before the drain, already in the kernel's buffers, is taken in and
// answered now; a connection with nothing left to answer or send is closed, the others as
// soon as that is so (flush()).
void PollWorker::beginDrain() {
    // Set before anything is answered, because flush() looks at it to close connections that have
    // finished.
    drainBegun_ = true;
    // A copy, since close() changes the map. The pointers stay valid to the end of this method, as
    // closed_ is cleared after it.
    std::vector<Connection*> open;
    for (const auto& [fd, connection] : connections_) {
        open.push_back(connection.get());
    }
    for (Connection* connection : open) {
        if (!connection->protocol.welcomed()) {
            close(*connection);
        } else if (readFrom(*connection)) {
            received_.push_back(connection);
        }
    }
    answerReceived();
    for (Connection* connection : open) {
        // Catches the connections that had nothing to read and so did not pass through flush().
        // Those closed meanwhile have a descriptor of -1 and are skipped.
        if (connection->fd >= 0 && connection->pending() == 0 &&
            !connection->protocol.midMessage()) {
            close(*connection);
        }
    }
}

void PollWorker::leaveHelloQueue(Connection& connection) {
    if (std::exchange(connection.inHelloQueue, false)) {
        helloQueue_.leave(&connection);
    }
}

// Must run once per connection, as the map lookup relies on its entry being there. Ownership moves
// to closed_ instead of ending here, because callers up the stack still hold references.
void PollWorker::close(Connection& connection) {
    leaveHelloQueue(connection);
    // Nulls the entry instead of erasing it, so the indexes answerReceived() is walking stay
    // right.
    std::replace(received_.begin(), received_.end(), &connection,
                 static_cast<Connection*>(nullptr));
    const int fd = std::exchange(connection.fd, -1);
    ::epoll_ctl(poll_, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    const auto entry = connections_.find(fd);
    closed_.push_back(std::move(entry->second));
    // The kernel may give the same number to a new connection; the old entry has to be gone before
    // takeAdopted() inserts that one, since emplace() does not replace an existing key.
    connections_.erase(entry);
    sessionEnded();
}

} // namespace appserver::network::detail
