/*
 * Answers each length-prefixed frame with one fixed reply, whatever the frame holds. The Qt event
 * loop accepts sockets and gives each to one worker, which alone reads, answers and closes it from
 * then on. The queue of adopted descriptors is shared under a lock and an eventfd wakes the worker
 * to collect it, while the partial input of each connection stays local to the worker's loop.
 */
#include "echoserver.h"

#include "administration/serversignals.h"
#include "rawclient.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTextStream>
#include <QtEndian>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace bench {

namespace {

// The server's plain-TCP thread model without its work: a poll loop per worker thread,
// sockets handed over by the accepting thread through a queue and a wake-up descriptor.
class EchoWorker {
public:
    explicit EchoWorker(const QByteArray& reply)
        : reply_(reply), poll_(::epoll_create1(EPOLL_CLOEXEC)),
          wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = wake_;
        ::epoll_ctl(poll_, EPOLL_CTL_ADD, wake_, &event);
        thread_ = std::thread([this] { serve(); });
        thread_.detach(); // lives as long as the peer process
    }

    int connections() const { return connections_; }

    void adopt(qintptr descriptor) {
        ++connections_;
        {
            const std::lock_guard lock(mutex_);
            adopted_.push_back(static_cast<int>(descriptor));
        }
        // Written after the push, so a worker woken by it finds the descriptor in the queue.
        const quint64 one = 1;
        (void)!::write(wake_, &one, sizeof one);
    }

private:
    void serve() {
        std::unordered_map<int, QByteArray> buffers;
        epoll_event events[64];
        char chunk[64 * 1024];
        for (;;) {
            const int ready = ::epoll_wait(poll_, events, 64, -1);
            for (int i = 0; i < ready; ++i) {
                const int fd = events[i].data.fd;
                if (fd == wake_) {
                    takeAdopted();
                    continue;
                }
                const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
                if (n <= 0) {
                    ::epoll_ctl(poll_, EPOLL_CTL_DEL, fd, nullptr);
                    ::close(fd);
                    // The kernel reuses descriptor numbers; leftover bytes would otherwise be read
                    // as the start of a later connection's first frame.
                    buffers.erase(fd);
                    continue;
                }
                QByteArray& buffer = buffers[fd];
                buffer.append(chunk, n);
                // One read may hold several frames or part of one. The big-endian prefix does not
                // count its own four bytes: a prefix of 5 makes a 9-byte frame, so with 7 bytes
                // buffered the loop waits for more.
                while (buffer.size() >= 4) {
                    const qsizetype frame = 4 + qFromBigEndian<quint32>(buffer.constData());
                    if (buffer.size() < frame) {
                        break;
                    }
                    buffer.remove(0, frame);
                    (void)!::send(fd, reply_.constData(), std::size_t(reply_.size()), MSG_NOSIGNAL);
                }
            }
        }
    }

    void takeAdopted() {
        // Reading resets the counter, so several hand-overs may share one wake-up. It comes before
        // the swap: drained afterwards, it could swallow the signal of a descriptor queued in
        // between, which would then wait for the next one.
        quint64 count = 0;
        (void)!::read(wake_, &count, sizeof count);
        std::vector<int> adopted;
        {
            const std::lock_guard lock(mutex_);
            adopted.swap(adopted_);
        }
        for (int fd : adopted) {
            disableNagle(fd);
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.fd = fd;
            ::epoll_ctl(poll_, EPOLL_CTL_ADD, fd, &event);
        }
    }

    QByteArray reply_;
    int poll_;
    int wake_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<int> adopted_;
    int connections_ = 0; // touched by the accepting thread only
};

class EchoListener : public QTcpServer {
public:
    explicit EchoListener(std::vector<std::unique_ptr<EchoWorker>>& workers) : workers_(workers) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        // The first of equals wins: counts 2, 1, 1 pick the second worker. The pool must not be
        // empty, as the result is dereferenced.
        const auto least =
            std::min_element(workers_.begin(), workers_.end(), [](const auto& a, const auto& b) {
                return a->connections() < b->connections();
            });
        (*least)->adopt(descriptor);
    }

private:
    std::vector<std::unique_ptr<EchoWorker>>& workers_;
};

} // namespace

int runEchoServer(const QByteArray& reply, int workers) {
    std::vector<std::unique_ptr<EchoWorker>> pool;
    for (int i = 0; i < workers; ++i) {
        pool.push_back(std::make_unique<EchoWorker>(reply));
    }
    EchoListener listener(pool);
    listener.setListenBacklogSize(512);
    if (!listener.listen(QHostAddress::LocalHost, 0)) {
        return 1;
    }
    appserver::administration::handleServerSignals(*QCoreApplication::instance(), [] {});
    // The line carries the port the system chose, and endl flushes it at once to a waiting parent.
    QTextStream(stdout) << "listening on 127.0.0.1:" << listener.serverPort() << Qt::endl;
    return QCoreApplication::exec();
}

} // namespace bench
