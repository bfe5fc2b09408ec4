#include "pingpongpeer.h"

#include "rawclient.h"

#include <QTextStream>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace bench {

namespace {

// A blocking thread per connection: one recv takes a whole request, one send the prepared
// answer, the two system calls of the floor. A request split by the kernel waits for its
// rest; whole requests in one read are each answered.
void serve(int fd, const QByteArray& reply) {
    disableNagle(fd);
    std::vector<char> buffer(64 * 1024);
    std::size_t held = 0;
    for (;;) {
        if (held == buffer.size()) {
            buffer.resize(buffer.size() * 2);
        }
        const ssize_t n = ::recv(fd, buffer.data() + held, buffer.size() - held, 0);
        if (n <= 0) {
            break;
        }
        held += std::size_t(n);
        std::size_t used = 0;
        while (held - used >= 4) {
            const std::size_t frame = 4 + qFromBigEndian<quint32>(buffer.data() + used);
            if (held - used < frame) {
                break;
            }
            used += frame;
            if (::send(fd, reply.constData(), std::size_t(reply.size()), MSG_NOSIGNAL) !=
                reply.size()) {
                ::close(fd);
                return;
            }
        }
        std::copy(buffer.begin() + qsizetype(used), buffer.begin() + qsizetype(held),
                  buffer.begin());
        held -= used;
    }
    ::close(fd);
}

} // namespace

int runPingPongPeer(const QByteArray& reply) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 512) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 1;
    }
    QTextStream(stdout) << "listening on 127.0.0.1:" << ntohs(address.sin_port) << Qt::endl;
    for (;;) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd >= 0) {
            std::thread(serve, fd, reply).detach();
        }
    }
}

} // namespace bench
