/*
 * Moves whole length-prefixed frames over a blocking loopback connection and builds the frames
 * that go on it. Encoding happens in the free functions, ahead of time, so an exchange itself
 * costs only the sending and the reading. A connection carries its hello first and then one
 * request at a time, each answer read before the next send. Failures surface as
 * std::runtime_error.
 */
#include "rawclient.h"

#include "datasnap/formats.h"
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

QByteArray frameOf(const wire::Message& message) {
    return wire::EncodeMessageFrame(message);
}

QByteArray deskHello(const QString& module) {
    // Reads the process's current formats at the time of the call, so they must be set before any
    // hello is built.
    const datasnap::FormatSettings& formats = datasnap::FormatSettings::Current();
    return frameOf(wire::Hello{module, formats.shortDateFormat, formats.longTimeFormat});
}

QByteArray answerTo(quint16 port, const QByteArray& hello, const QByteArray& request) {
    RawClient probe(port);
    // The answer to the hello has to be read off first, or it would be returned as the answer to
    // the request.
    probe.exchange(hello);
    // Returned by value: the reference points into the probe's buffer, which goes away with it.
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
        // The kernel may accept only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
        // closed peer into an error return instead of a SIGPIPE that would end the process.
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

const QByteArray& RawClient::receiveFrame() {
    // One recv takes a whole answer of the sizes measured here: send and recv are the two
    // system calls of the floor. A longer answer takes as many more as it needs.
    if (frame_.size() < kReceiveBytes) {
        // The previous call cut the buffer down to its own answer, so it is grown back before
        // reading.
        frame_.resize(kReceiveBytes);
    }
    qsizetype got = 0;
    qsizetype wanted = wire::kFrameHeaderBytes;
    while (got < wanted) {
        if (frame_.size() < wanted) {
            frame_.resize(wanted);
        }
        const ssize_t n = ::recv(fd_, frame_.data() + got, std::size_t(frame_.size() - got), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error("peer closed");
        }
        got += n;
        if (got >= wire::kFrameHeaderBytes) {
            // Until the 4 header bytes are in, only they are wanted; then the target becomes
            // header plus length. A length of 70000 gives 70004, and the buffer grows to that on
            // the next turn.
            wanted =
                wire::kFrameHeaderBytes + qsizetype(qFromBigEndian<quint32>(frame_.constData()));
        }
    }
    if (got > wanted) {
        throw std::runtime_error("more than one frame in answer to one request");
    }
    // The caller gets a reference to this buffer, good only until the next receive.
    frame_.resize(wanted);
    return frame_;
}

} // namespace bench
