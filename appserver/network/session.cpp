#include "network/session.h"

#include "wire/heapretention.h"

#include <QSslCertificate>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace appserver::network::detail {

using access::PeerCertificate;

namespace {

using Wait = SessionProtocol::Wait;

// Only a socket that asked for a certificate gets one; its handshake errors are the
// certificate's (an unknown authority, an expired one), since the desk's own checks of
// the server would have ended the handshake.
PeerCertificate peerCertificateOf(const QSslSocket& socket) {
    const QSslCertificate certificate = socket.peerCertificate();
    if (certificate.isNull()) {
        return {};
    }
    if (!socket.sslHandshakeErrors().isEmpty()) {
        return {PeerCertificate::State::Rejected, {}};
    }
    return {PeerCertificate::State::Trusted,
            certificate.subjectInfo(QSslCertificate::CommonName).value(0)};
}

// Time for bytes already in the kernel's buffers when the server begins to stop to reach
// the TLS socket: they come only through the event loop.
constexpr int kDrainSettleMs = 50;

} // namespace

Session::Session(qintptr socketDescriptor, const SessionEnvironment& environment, QObject* parent)
    : QObject(parent), protocol_(environment), socket_(new QSslSocket(this)),
      watchdog_(
          std::min({environment.limits.helloTimeoutMs, environment.limits.messageTimeoutMs,
                    environment.limits.idleTimeoutMs}),
          [this](int wait) {
              QByteArray out;
              protocol_.expire(static_cast<Wait>(wait), out);
              write(out);
              closeIfClosing();
          },
          this) {
    const SessionLimits& limits = protocol_.limits();
    // A bounded buffer makes a flooding peer wait in TCP instead of in our memory.
    socket_->setReadBufferSize(limits.readChunkBytes * 4);
    // Reading right away saves a trip through the event queue on every call; a turn still
    // reads one chunk, so other connections of the worker get theirs.
    connect(socket_, &QTcpSocket::readyRead, this, &Session::readTurn);
    // The answers leave the process only as encrypted bytes reach the network, so that is
    // when a held-back connection is read again.
    connect(socket_, &QSslSocket::encryptedBytesWritten, this, [this] {
        if (outputBlocked_ && pendingOutput() <= protocol_.limits().maxPendingOutputBytes) {
            outputBlocked_ = false;
            scheduleTurn();
        }
        closeIfDrained();
    });
    connect(socket_, &QTcpSocket::disconnected, this, &Session::finish);
    // The handshake ends before the first byte of the hello can be read.
    connect(socket_, &QSslSocket::encrypted, this,
            [this] { protocol_.setPeerCertificate(peerCertificateOf(*socket_)); });
    if (!socket_->setSocketDescriptor(socketDescriptor)) {
        QMetaObject::invokeMethod(this, &Session::finish, Qt::QueuedConnection);
        return;
    }
    // Answers are whole frames written at once; Nagle would only hold back their tails.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->setSslConfiguration(limits.tls->current());
    socket_->startServerEncryption();
    watchdog_.arm(static_cast<int>(Wait::Hello), limits.helloTimeoutMs);
    scheduleTurn();
}

Session::~Session() {
    if (heldBack_) {
        // What piled up lay in the socket's many small buffers, scattered over the heap:
        // without this their pages would stay with the process once the socket is gone.
        socket_->disconnect(this);
        delete socket_;
        wire::GiveBackFreedHeap();
    }
}

void Session::scheduleTurn() {
    if (turnScheduled_ || closed_) {
        return;
    }
    turnScheduled_ = true;
    QMetaObject::invokeMethod(this, &Session::readTurn, Qt::QueuedConnection);
}

void Session::readTurn() {
    turnScheduled_ = false;
    const SessionLimits& limits = protocol_.limits();
    if (closed_) {
        return;
    }
    if (pendingOutput() > limits.maxPendingOutputBytes) {
        outputBlocked_ = heldBack_ = true; // encryptedBytesWritten resumes
        return;
    }
    // Only what is there: asking for a whole chunk would allocate one on every call.
    const QByteArray chunk =
        socket_->read(std::min(socket_->bytesAvailable(), limits.readChunkBytes));
    if (protocol_.received(chunk)) {
        watchdog_.arm(static_cast<int>(Wait::Message), limits.messageTimeoutMs);
    }
    QByteArray out;
    while (protocol_.answerNext(out)) {
        write(std::exchange(out, {}));
        const Wait next = protocol_.wait();
        watchdog_.arm(static_cast<int>(next), timeoutOf(next, limits));
        if (protocol_.welcomed() && std::exchange(awaitingHello_, false)) {
            Q_EMIT welcomed();
        }
        if (pendingOutput() > limits.maxPendingOutputBytes) {
            outputBlocked_ = heldBack_ = true; // encryptedBytesWritten resumes
            return;
        }
    }
    write(out);
    closeIfClosing();
    if (!closed_ && socket_->bytesAvailable() > 0) {
        scheduleTurn();
    }
    closeIfDrained();
}

void Session::write(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return;
    }
    socket_->write(bytes);
    // Sent now rather than on the next turn of the event loop.
    socket_->flush();
}

qint64 Session::pendingOutput() const {
    // The socket holds answers twice over: not yet encrypted, and encrypted but not sent.
    return socket_->bytesToWrite() + socket_->encryptedBytesToWrite();
}

void Session::closeIfClosing() {
    if (protocol_.closing()) {
        closeGracefully();
    }
}

void Session::closeIfDrained() {
    if (drainSettled_ && !turnScheduled_ && !outputBlocked_ && socket_->bytesAvailable() == 0 &&
        pendingOutput() == 0 && !protocol_.midMessage()) {
        closeGracefully();
    }
}

void Session::closeGracefully() {
    if (std::exchange(closed_, true)) {
        return;
    }
    watchdog_.disarm();
    if (!socket_->isEncrypted()) {
        // Nothing reaches a peer whose handshake never ended: no grace to wait out.
        drop();
        return;
    }
    socket_->disconnectFromHost();
    QTimer::singleShot(kCloseGraceMs, this, [this] { socket_->abort(); });
}

void Session::drop() {
    socket_->abort();
    finish();
}

void Session::drain() {
    if (awaitingHello_) {
        drop();
        return;
    }
    // What arrived before the drain is answered first.
    scheduleTurn();
    QTimer::singleShot(kDrainSettleMs, this, [this] {
        drainSettled_ = true;
        closeIfDrained();
    });
}

void Session::finish() {
    if (std::exchange(finished_, true)) {
        return;
    }
    closed_ = true;
    watchdog_.disarm();
    Q_EMIT finished();
}

} // namespace appserver::network::detail
