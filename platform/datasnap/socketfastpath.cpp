#include "datasnap/socketfastpath_p.h"

#include "wire/spinwait.h"

#include <QSslSocket>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace datasnap::detail {

namespace {

// Zero is a valid choice here, while unset, unparsable or negative values fall back: "-5" gives
// 50.
int spinSetting() {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("MAC_CALL_SPIN_US", &ok);
    return ok && value >= 0 ? value : SocketFastPath::kDefaultSpinUs;
}

} // namespace

SocketFastPath::SocketFastPath()
    : enabled_(qEnvironmentVariable("MAC_DESK_FAST_PATH") != QLatin1String("0")),
      spinUs_(spinSetting()) {}

bool SocketFastPath::usable(const QTcpSocket& socket) const {
    return enabled_ && !qobject_cast<const QSslSocket*>(&socket) &&
           socket.state() == QAbstractSocket::ConnectedState;
}

qsizetype SocketFastPath::send(const QTcpSocket& socket, QByteArrayView frame) {
    qsizetype sent = 0;
    if (!usable(socket) || socket.bytesToWrite() > 0) {
        return sent;
    }
    const int descriptor = static_cast<int>(socket.socketDescriptor());
    while (sent < frame.size()) {
        const ssize_t n =
            ::send(descriptor, frame.data() + sent, static_cast<size_t>(frame.size() - sent),
                   MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            // A short write moves the offset on: if 60000 of 100000 bytes fit and the next try
            // finds the buffer full, 60000 is returned and the caller queues the other 40000.
            sent += n;
        } else if (n < 0 && errno != EINTR) {
            break; // a full buffer or an error: the socket's to deal with
        }
    }
    return sent;
}

SocketFastPath::Read SocketFastPath::readNow(int descriptor, wire::FrameReader& reader) {
    char chunk[64 * 1024];
    const ssize_t n = ::recv(descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
        reader.feed(QByteArrayView(chunk, n));
        return Read::Fed;
    }
    return n < 0 && (errno == EAGAIN || errno == EINTR) ? Read::Nothing : Read::Ended;
}

bool SocketFastPath::receive(const QTcpSocket& socket, wire::FrameReader& reader,
                             QDeadlineTimer until) {
    if (!usable(socket)) {
        return false;
    }
    const int descriptor = static_cast<int>(socket.socketDescriptor());
    const QDeadlineTimer wait(std::min<qint64>(kLongestWaitMs, until.remainingTime()));
    Read read = Read::Nothing;
    wire::SpinWait(std::chrono::microseconds(spinUs_), [&] {
        read = readNow(descriptor, reader);
        return read != Read::Nothing;
    });
    if (read != Read::Nothing) {
        return read == Read::Fed;
    }
    pollfd ready{descriptor, POLLIN, 0};
    return ::poll(&ready, 1, static_cast<int>(wait.remainingTime())) == 1 &&
           (ready.revents & POLLIN) && readNow(descriptor, reader) == Read::Fed;
}

} // namespace datasnap::detail
