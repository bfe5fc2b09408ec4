#include "pingpongpeer.h"

#include "rawclient.h"

#include <QTextStream>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace bench {

namespace {

bool readExactly(int fd, char* into, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::recv(fd, into + got, count - got, 0);
        if (n <= 0) {
            return false;
        }
        got += std::size_t(n);
    }
    return true;
}

void serve(int fd, const QByteArray& reply) {
    disableNagle(fd);
    std::vector<char> payload;
    char header[4];
    while (readExactly(fd, header, 4)) {
        payload.resize(qFromBigEndian<quint32>(header));
        if (!readExactly(fd, payload.data(), payload.size()) ||
            ::send(fd, reply.constData(), std::size_t(reply.size()), MSG_NOSIGNAL) !=
                reply.size()) {
            break;
        }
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
