#pragma once
// A bare protocol client for tests that must send what a well-behaved desk never would
// (garbage, oversize frames, half a frame) or hold several connections at once. Blocking,
// with timeouts, on 127.0.0.1, over plain TCP or TLS.
#include "contract/canprogserv.h"
#include "wire/frame.h"
#include "wire/message.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslSocket>

#include <optional>

class WireClient {
public:
    // from: the local address to connect from (another loopback address, 127.0.0.2, makes
    // another peer); any when null.
    bool connectTo(quint16 port, const QHostAddress& from = {});
    // TLS, trusting the authorities of caFile and showing the certificate and key when
    // given, from a local address as for connectTo; false when the handshake fails.
    bool connectEncryptedTo(quint16 port, const QString& caFile,
                            const QString& certificateFile = {}, const QString& keyFile = {},
                            const QHostAddress& from = {});
    // What the server presented in the TLS handshake.
    QSslCertificate peerCertificate() const { return socket_.peerCertificate(); }
    // Bytes the client takes off the network before it is read; 0: all that come. A desk
    // that does not read must not take them either, or the server never sees it lag.
    void limitReading(qint64 bytes) { socket_.setReadBufferSize(bytes); }
    void sendRaw(const QByteArray& bytes);
    void send(const wire::Message& message);
    // The next message, or nothing when none comes in time or the connection closes.
    std::optional<wire::Message> receive(int timeoutMs = 10000);
    // True when the server closes the connection within the time.
    bool waitClosed(int timeoutMs = 10000);
    void close() { socket_.abort(); }

    // Hello with the given formats; true on a welcome.
    bool hello(const QString& shortDate = QStringLiteral("dd/MM/yyyy"),
               const QString& longTime = QStringLiteral("HH:mm:ss"),
               const QString& module = QString::fromLatin1(contract::ModuleName));
    // Sends this hello; the answer (a welcome, or the error refusing it).
    std::optional<wire::Message> greet(const wire::Hello& hello);
    // Sends a call with the next id and waits for its answer.
    std::optional<wire::Message> call(const QString& method, const QList<wire::Variant>& args,
                                      const QList<int>& byRef = {});
    // Sends a call without waiting; receive() gets its answer.
    void sendCall(const QString& method, const QList<wire::Variant>& args);

private:
    QSslSocket socket_;
    wire::FrameReader reader_;
    qint64 nextId_ = 1;
};
