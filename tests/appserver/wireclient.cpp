/*
 * Speaks the server's wire protocol over one blocking socket: connect, greet, then call. Outgoing
 * messages are framed and written out before the send returns, unless the wait fails; incoming
 * bytes gather in the reader until a whole frame is there. An answer is simply the next message
 * received, with no check of its id, so after several sendCall the caller must receive once for
 * each.
 */
#include "wireclient.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>

bool WireClient::connectTo(quint16 port, const QHostAddress& from) {
    if (!from.isNull() && !socket_.bind(from)) {
        return false;
    }
    socket_.connectToHost(QHostAddress::LocalHost, port);
    return socket_.waitForConnected(10000);
}

bool WireClient::connectEncryptedTo(quint16 port, const QString& caFile,
                                    const QString& certificateFile, const QString& keyFile,
                                    const QHostAddress& from) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromPath(caFile));
    if (!certificateFile.isEmpty()) {
        configuration.setLocalCertificateChain(QSslCertificate::fromPath(certificateFile));
        // Opened only when a certificate is given; the key is read as RSA.
        QFile key(keyFile);
        if (!key.open(QIODevice::ReadOnly)) {
            return false;
        }
        configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    }
    socket_.setSslConfiguration(configuration);
    // Connected first, then encrypted: only the plain connection takes the local address.
    if (!connectTo(port, from)) {
        return false;
    }
    // The server's certificate must be valid for this name, or the handshake fails.
    socket_.setPeerVerifyName(QStringLiteral("127.0.0.1"));
    socket_.startClientEncryption();
    return socket_.waitForEncrypted(10000);
}

void WireClient::sendRaw(const QByteArray& bytes) {
    socket_.write(bytes);
    // Each wait returns once some bytes went: all of them must be on the wire.
    const QDeadlineTimer deadline(10000);
    // A failed or timed-out wait ends the loop without a report; the caller notices at the next
    // receive.
    while (socket_.bytesToWrite() > 0 &&
           socket_.waitForBytesWritten(int(deadline.remainingTime()))) {
    }
}

void WireClient::send(const wire::Message& message) {
    sendRaw(wire::EncodeMessageFrame(message));
}

std::optional<wire::Message> WireClient::receive(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    bool more = true;
    while (true) {
        reader_.feed(socket_.readAll());
        // Frames already buffered are handed out before any waiting, so two answers arriving
        // together serve two calls.
        if (std::optional<QByteArray> payload = reader_.next()) {
            return wire::DecodeMessage(*payload);
        }
        if (!more) {
            return std::nullopt;
        }
        // One last look at what came with a close or just before the deadline.
        more = !deadline.hasExpired() &&
               socket_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
}

bool WireClient::waitClosed(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (socket_.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        // Whatever arrives while waiting is dropped and cannot be received later.
        socket_.readAll();
    }
    return socket_.state() != QAbstractSocket::ConnectedState;
}

bool WireClient::hello(const QString& shortDate, const QString& longTime, const QString& module) {
    // A timeout, a close or any answer other than Welcome counts as failure.
    const auto answer = greet(wire::Hello{module, shortDate, longTime});
    return answer && std::holds_alternative<wire::Welcome>(*answer);
}

std::optional<wire::Message> WireClient::greet(const wire::Hello& hello) {
    send(hello);
    return receive();
}

std::optional<wire::Message>
WireClient::call(const QString& method, const QList<wire::Variant>& args, const QList<int>& byRef) {
    send(wire::CallRequest{nextId_++, method, args, byRef});
    return receive();
}

void WireClient::sendCall(const QString& method, const QList<wire::Variant>& args) {
    send(wire::CallRequest{nextId_++, method, args, {}});
}
