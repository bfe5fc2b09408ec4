#include "rawclient.h"

#include "wire/frame.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace bench {

QByteArray frameOf(const ds::Message& message) {
    return ds::EncodeMessageFrame(message);
}

QByteArray answerTo(quint16 port, const QByteArray& hello, const QByteArray& request) {
    RawClient probe(port);
    probe.exchange(hello);
    return probe.exchange(request);
}

void disableNagle(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

RawClient::RawClient(quint16 port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 ||
        ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("connect failed");
    }
    disableNagle(fd_);
}

RawClient::~RawClient() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void RawClient::send(const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error("send failed");
        }
        sent += n;
    }
}

void RawClient::readExactly(char* into, qsizetype count) {
    qsizetype got = 0;
    while (got < count) {
        const ssize_t n = ::recv(fd_, into + got, count - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error("peer closed");
        }
        got += n;
    }
}

const QByteArray& RawClient::receiveFrame() {
    char header[4];
    readExactly(header, 4);
    const quint32 length = qFromBigEndian<quint32>(header);
    frame_.resize(4 + qsizetype(length));
    std::copy(header, header + 4, frame_.data());
    readExactly(frame_.data() + 4, length);
    return frame_;
}

} // namespace bench
