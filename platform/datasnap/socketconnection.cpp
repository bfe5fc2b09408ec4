#include "datasnap/socketconnection.h"

#include "datasnap/deskidentity.h"
#include "datasnap/formats.h"
#include "datasnap/socketfastpath_p.h"
#include "wire/wire_error.h"
#include "wire_wait_p.h"

#include <QFile>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <poll.h>

#include <algorithm>

namespace datasnap {

namespace {

int timeoutSetting(const char* variable, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    return ok && value > 0 ? value : fallback;
}

QString describe(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("conexão recusada");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("servidor não encontrado");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("a conexão foi encerrada pelo servidor");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("falha de rede");
    case QAbstractSocket::SslHandshakeFailedError:
        return QStringLiteral("falha na conexão segura (TLS): o certificado do servidor não foi "
                              "aceito ou o servidor não atende por TLS");
    default:
        return QStringLiteral("falha de comunicação (código %1)").arg(static_cast<int>(error));
    }
}

// The key in whichever of the two algorithms it is in; a null key when neither reads it.
QSslKey readPrivateKey(const QString& path) {
    QFile file(path);
    const QByteArray pem = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec}) {
        if (const QSslKey key(pem, algorithm); !key.isNull()) {
            return key;
        }
    }
    return {};
}

[[noreturn]] void refuseAnswer(const QString& why) {
    throw wire::WireError(QString::fromLatin1(wire::ErrorClass::Protocol), why);
}

// A reason ends the connection message, which brings its own full stop.
QString withoutFullStop(QString reason) {
    if (reason.endsWith(QLatin1Char('.'))) {
        reason.chop(1);
    }
    return reason;
}

} // namespace

TSocketConnection::TSocketConnection(QObject* parent)
    : QObject(parent), socket_(new QTcpSocket(this)),
      fastPath_(std::make_unique<detail::SocketFastPath>()), proxy_(*this),
      connectTimeoutMs_(timeoutSetting("MAC_CONNECT_TIMEOUT_MS", 5000)),
      callTimeoutMs_(timeoutSetting("MAC_CALL_TIMEOUT_MS", 30000)) {}

TSocketConnection::~TSocketConnection() = default;

bool TSocketConnection::Connected() const {
    return welcomed_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void TSocketConnection::SetConnected(bool connected) {
    if (!connected) {
        welcomed_ = false;
        socket_->disconnectFromHost();
    } else if (!Connected()) {
        open();
    }
}

void TSocketConnection::open() {
    if (BeforeConnect) {
        BeforeConnect(this);
    }
    nextId_ = 1;
    if (port_ < 1 || port_ > 65535) {
        failOpen(QStringLiteral("porta inválida"));
    }
    const QDeadlineTimer deadline(connectTimeoutMs_);
    // A connection ended before its welcome with nothing said is what a balancer does
    // whose server went away in that very moment: connections opened until it marks the
    // server down go there and are ended with its sessions. No call was on them, so
    // another is opened, up to three in all within the connect timeout.
    constexpr int attempts = 3;
    bool opened = false;
    for (int attempt = 0; attempt < attempts && !opened; ++attempt) {
        opened = openOnce(deadline);
    }
    if (!opened) {
        failOpen(describe(QAbstractSocket::RemoteHostClosedError));
    }
    welcomed_ = true;
}

bool TSocketConnection::openOnce(QDeadlineTimer deadline) {
    abortConnection();
    const QString& tlsCaFile = CurrentDeskCredentials().tlsCaFile;
    useSocketKind(!tlsCaFile.isEmpty());
    if (auto* secure = qobject_cast<QSslSocket*>(socket_)) {
        const QList<QSslCertificate> authorities = QSslCertificate::fromPath(tlsCaFile);
        if (authorities.isEmpty()) {
            failOpen(QStringLiteral("certificado de autoridade ilegível: %1").arg(tlsCaFile));
        }
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(authorities);
        useClientCertificate(configuration);
        secure->setSslConfiguration(configuration);
        secure->connectToHostEncrypted(host_, static_cast<quint16>(port_));
    } else {
        socket_->connectToHost(host_, static_cast<quint16>(port_));
    }
    const bool settled = detail::WaitForSocket(
        *socket_,
        [this] {
            const auto state = socket_->state();
            return state == QAbstractSocket::ConnectedState ||
                   state == QAbstractSocket::UnconnectedState;
        },
        deadline);
    if (!settled) {
        failOpen(QStringLiteral("o servidor não respondeu em %1 ms").arg(connectTimeoutMs_));
    }
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        failOpen(describe(socket_->error()));
    }
    // Each message is one whole frame written at once; Nagle would only delay its tail.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    const FormatSettings& formats = FormatSettings::Current();
    const DeskIdentity desk = CurrentDeskIdentity();
    send(wire::EncodeMessageFrame(
        wire::Hello{serverName_, formats.shortDateFormat, formats.longTimeFormat,
                    CurrentDeskCredentials().accessToken, desk.host, desk.user, desk.branch}));
    wire::Message answer;
    try {
        switch (receive(deadline, answer)) {
        case Wait::TimedOut:
            failOpen(QStringLiteral("o servidor não respondeu em %1 ms").arg(connectTimeoutMs_));
        case Wait::Closed:
            // A refused certificate ends the connection too: say so, and do not try again.
            if (socket_->error() == QAbstractSocket::SslHandshakeFailedError) {
                failOpen(describe(socket_->error()));
            }
            return false;
        case Wait::Received:
            break;
        }
    } catch (const wire::WireError& e) {
        failOpen(QStringLiteral("resposta inválida do servidor (%1)")
                     .arg(withoutFullStop(QString::fromUtf8(e.what()))));
    }
    if (const auto* refusal = std::get_if<wire::CallError>(&answer)) {
        failOpen(refusal->message);
    }
    if (!std::holds_alternative<wire::Welcome>(answer)) {
        failOpen(QStringLiteral("resposta inesperada do servidor"));
    }
    return true;
}

void TSocketConnection::useClientCertificate(QSslConfiguration& configuration) {
    const DeskCredentials& desk = CurrentDeskCredentials();
    if (desk.tlsCertFile.isEmpty()) {
        return;
    }
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(desk.tlsCertFile);
    if (chain.isEmpty()) {
        failOpen(QStringLiteral("certificado da estação ilegível: %1").arg(desk.tlsCertFile));
    }
    const QSslKey key = readPrivateKey(desk.tlsKeyFile);
    if (key.isNull()) {
        failOpen(QStringLiteral("chave do certificado da estação ilegível (RSA ou EC em PEM, "
                                "sem senha): %1")
                     .arg(desk.tlsKeyFile));
    }
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
}

void TSocketConnection::failOpen(const QString& reason) {
    abortConnection();
    throw wire::Error(
        QStringLiteral("Não foi possível conectar ao servidor de aplicação em %1:%2: %3.")
            .arg(host_, QString::number(port_), withoutFullStop(reason)));
}

void TSocketConnection::useSocketKind(bool secure) {
    // A TLS socket relays plain traffic through a second socket and buffer: only TLS pays it.
    if (secure != (qobject_cast<QSslSocket*>(socket_) != nullptr)) {
        delete socket_;
        socket_ = secure ? new QSslSocket(this) : new QTcpSocket(this);
    }
}

void TSocketConnection::abortConnection() {
    welcomed_ = false;
    socket_->abort();
    reader_ = wire::FrameReader();
}

bool TSocketConnection::closedByPeer() const {
    pollfd state{static_cast<int>(socket_->socketDescriptor()), POLLRDHUP, 0};
    return state.fd >= 0 && ::poll(&state, 1, 0) == 1 &&
           (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void TSocketConnection::send(const QByteArray& frame) {
    const qsizetype sent = fastPath_->send(*socket_, frame);
    if (sent < frame.size()) {
        socket_->write(frame.constData() + sent, frame.size() - sent);
        socket_->flush(); // on the wire before waiting, not on the wait's first turn
    }
}

TSocketConnection::Wait TSocketConnection::receive(QDeadlineTimer deadline,
                                                   wire::Message& message) {
    std::optional<QByteArray> payload;
    const auto arrived = [&] {
        // Exactly what the socket holds: a long answer it read at once is then handed over
        // as the array it sits in, where readAll() would copy it into a new one.
        reader_.feed(socket_->read(socket_->bytesAvailable()));
        payload = reader_.next();
        return payload || socket_->state() != QAbstractSocket::ConnectedState;
    };
    bool settled = arrived();
    // Most answers come back within a fraction of a millisecond: the short wait of the
    // fast path spares the event loop's set-up and wake-ups; a longer wait goes on in the
    // loop, which keeps the window painting.
    if (!settled) {
        const QDeadlineTimer quick(detail::SocketFastPath::kLongestWaitMs);
        while (!payload && !quick.hasExpired() &&
               fastPath_->receive(*socket_, reader_, std::min(quick, deadline))) {
            payload = reader_.next();
        }
        settled = payload.has_value();
    }
    if (!settled) {
        settled = detail::WaitForSocket(*socket_, arrived, deadline);
    }
    if (payload) {
        message = wire::DecodeMessage(*payload);
        return Wait::Received;
    }
    return settled ? Wait::Closed : Wait::TimedOut;
}

TSocketConnection::Answer TSocketConnection::transact(wire::CallRequest request) {
    // A timer that calls while a call waits would interleave two exchanges on one socket.
    if (calling_) {
        throw wire::Error(QStringLiteral(
            "Já há uma chamada ao servidor de aplicação em andamento nesta conexão."));
    }
    calling_ = true;
    const auto done = qScopeGuard([this] { calling_ = false; });

    // A server that went away between calls (stopped, killed, or a balancer that dropped
    // it) has not seen this call yet, so it goes on a new connection instead of failing.
    if (Connected() && closedByPeer()) {
        abortConnection();
    }
    if (!Connected()) {
        open();
    }
    request.id = nextId_++;
    send(wire::EncodeMessageFrame(request));
    wire::Message message;
    try {
        switch (receive(QDeadlineTimer(callTimeoutMs_), message)) {
        case Wait::TimedOut:
            abortConnection();
            throw wire::Error(
                QStringLiteral("O servidor de aplicação não respondeu à chamada de %1 em "
                               "%2 ms; a conexão foi encerrada.")
                    .arg(request.method, QString::number(callTimeoutMs_)));
        case Wait::Closed:
            abortConnection();
            throw wire::Error(
                QStringLiteral("A conexão com o servidor de aplicação foi interrompida "
                               "durante a chamada de %1.")
                    .arg(request.method));
        case Wait::Received:
            break;
        }
        return checkedAnswer(request, message);
    } catch (const wire::WireError& e) {
        abortConnection();
        throw wire::Error(
            QStringLiteral("Resposta inválida do servidor de aplicação à chamada de %1; a "
                           "conexão foi encerrada. %2")
                .arg(request.method, QString::fromUtf8(e.what())));
    }
}

TSocketConnection::Answer TSocketConnection::checkedAnswer(const wire::CallRequest& request,
                                                           const wire::Message& message) {
    if (const auto* error = std::get_if<wire::CallError>(&message)) {
        if (!error->id) {
            abortConnection(); // the server closes after an error that answers no call
        } else if (*error->id != request.id) {
            refuseAnswer(QStringLiteral("Identificador de chamada errado."));
        }
        return *error;
    }
    const auto* result = std::get_if<wire::CallResult>(&message);
    if (!result) {
        refuseAnswer(QStringLiteral("Mensagem inesperada."));
    }
    if (result->id != request.id) {
        refuseAnswer(QStringLiteral("Identificador de chamada errado."));
    }
    if (result->refs.keys() != request.byRef) {
        refuseAnswer(QStringLiteral("Os argumentos por referência não correspondem à chamada."));
    }
    for (int position : request.byRef) {
        if (result->refs.value(position).type() != request.args[position].type()) {
            refuseAnswer(QStringLiteral("Argumento por referência de tipo diferente do enviado."));
        }
    }
    return *result;
}

} // namespace datasnap
