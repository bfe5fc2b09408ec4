/*
 * Serves one desk connection on its worker's event loop. Bytes go from the socket to reader_ in
 * chunks, each complete item becomes a message, and the answer is written before the next item is
 * taken. The first message has to be a hello, which creates module_; after it the connection takes
 * calls for that module. Two timers bound the waiting, and a limit on unsent output pauses
 * reading. Errors in the protocol end in fail(), which sends a last error and closes, and finish()
 * reports the end to the owner.
 */
#include "session.h"

#include "accesstoken.h"
#include "calldispatch.h"
#include "calllog.h"

#include "datasnap/wire_error.h"

#include <QElapsedTimer>
#include <QSslSocket>

#include <utility>

namespace appserver {

namespace {

// Long enough for an error answer to reach a desk that reads; a peer that does not read
// is cut off after it.
constexpr int closeGraceMs = 2000;

const QString defaultShortDate = QStringLiteral("dd/MM/yyyy");
const QString defaultLongTime = QStringLiteral("HH:mm:ss");

QString protocolClass() {
    return QString::fromLatin1(ds::ErrorClass::Protocol);
}

} // namespace

Session::Session(qintptr socketDescriptor, const SessionEnvironment& environment, QObject* parent)
    : QObject(parent), environment_(environment),
      socket_(environment.limits.tls ? new QSslSocket(this) : new QTcpSocket(this)),
      reader_(environment.limits.maxFrameBytes) {
    // A bounded buffer makes a flooding peer wait in TCP instead of in our memory.
    socket_->setReadBufferSize(environment_.limits.readChunkBytes * 4);
    // Reading right away saves a trip through the event queue on every call; a turn still
    // reads one chunk, so other connections of the worker get theirs.
    connect(socket_, &QTcpSocket::readyRead, this, &Session::readTurn);
    // Clearing the flag as it is read queues one turn for a pause, however many writes complete.
    // The output may still be over the limit then; readTurn() checks again and sets the flag anew.
    connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
        if (std::exchange(outputBlocked_, false)) {
            scheduleTurn();
        }
    });
    connect(socket_, &QTcpSocket::disconnected, this, &Session::finish);
    deadline_.setSingleShot(true);
    deadline_.setInterval(environment_.limits.messageTimeoutMs);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        fail(protocolClass(), QStringLiteral("Tempo esgotado à espera da mensagem."));
    });
    idle_.setSingleShot(true);
    idle_.setInterval(environment_.limits.idleTimeoutMs);
    connect(&idle_, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("EIdleTimeout"),
             QStringLiteral("Conexão encerrada pelo servidor de aplicação por inatividade."));
    });
    // The failure is reported through the queue because nobody can have connected to finished()
    // while the constructor still runs.
    if (!socket_->setSocketDescriptor(socketDescriptor)) {
        QMetaObject::invokeMethod(this, &Session::finish, Qt::QueuedConnection);
        return;
    }
    // Answers are whole frames written at once; Nagle would only hold back their tails.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (auto* secure = qobject_cast<QSslSocket*>(socket_)) {
        secure->setSslConfiguration(*environment_.limits.tls);
        secure->startServerEncryption();
    }
    // Started before any byte arrives, so a peer that connects and stays silent is dropped too.
    deadline_.start();
    scheduleTurn();
}

Session::~Session() = default;

void Session::scheduleTurn() {
    if (turnScheduled_ || closing_) {
        return;
    }
    turnScheduled_ = true;
    QMetaObject::invokeMethod(this, &Session::readTurn, Qt::QueuedConnection);
}

// Runs both straight from readyRead and as a queued turn. An empty read is no reason to stop:
// reader_ may still hold whole items from a turn that paused on its output.
void Session::readTurn() {
    turnScheduled_ = false;
    const SessionLimits& limits = environment_.limits;
    if (closing_) {
        return;
    }
    // Checked before reading, so that a peer that leaves its answers unread cannot have more calls
    // run.
    if (socket_->bytesToWrite() > limits.maxPendingOutputBytes) {
        outputBlocked_ = true; // bytesWritten resumes
        return;
    }
    const QByteArray chunk = socket_->read(limits.readChunkBytes);
    if (!chunk.isEmpty()) {
        idle_.stop();
        // Later chunks do not restart the deadline: a message that trickles in over ten chunks has
        // one messageTimeoutMs in all, not ten.
        if (!deadline_.isActive()) {
            deadline_.start();
        }
        reader_.feed(chunk);
    }
    try {
        while (std::optional<QCborValue> item = reader_.next()) {
            // Stopped before the call runs, or a slow call would be charged to the peer as a late
            // message.
            deadline_.stop();
            handle(*item);
            // fail() has stopped the timers; going on would start idle_ again and handle items
            // after the final error.
            if (closing_) {
                return;
            }
            idle_.start();
            if (socket_->bytesToWrite() > limits.maxPendingOutputBytes) {
                outputBlocked_ = true; // bytesWritten resumes
                return;
            }
        }
    } catch (const ds::WireError& fault) {
        fail(fault.errorClass(), QString::fromUtf8(fault.what()));
        return;
    } catch (const std::exception& failure) {
        // Nothing may leave through the event loop: it would end the whole server.
        qCWarning(lcServer).noquote() << "falha na conexão:" << failure.what();
        // The peer gets a general text; the exception's own words stay in the log.
        fail(QString::fromLatin1(ds::ErrorClass::Server),
             QStringLiteral("Falha interna do servidor de aplicação."));
        return;
    }
    // readyRead is not repeated for bytes already buffered, so the rest needs a turn of its own.
    if (socket_->bytesAvailable() > 0) {
        scheduleTurn();
    }
}

// module_ doubles as the state of the conversation: null until a hello is accepted. A second hello
// is therefore out of order and closes the connection.
void Session::handle(const QCborValue& item) {
    const ds::Message message = ds::DecodeMessage(item);
    if (!module_) {
        if (const auto* hello = std::get_if<ds::Hello>(&message)) {
            handleHello(*hello);
            return;
        }
        fail(protocolClass(), QStringLiteral("A conexão deve começar pela saudação (hello)."));
        return;
    }
    if (const auto* call = std::get_if<ds::CallRequest>(&message)) {
        handleCall(*call);
        return;
    }
    fail(protocolClass(), QStringLiteral("Mensagem fora de ordem: só chamadas são aceitas."));
}

// The token is checked before the module is looked up, so a refused desk creates nothing and does
// not learn which modules exist.
void Session::handleHello(const ds::Hello& hello) {
    if (!tokenAccepted(environment_.limits.accessTokenDigest, hello.token)) {
        fail(QStringLiteral("EAccessDenied"),
             hello.token.isEmpty()
                 ? QStringLiteral("Acesso negado: o servidor de aplicação exige um token de "
                                  "acesso e a estação não enviou nenhum.")
                 : QStringLiteral("Acesso negado: o token de acesso da estação não confere com "
                                  "o do servidor de aplicação."));
        return;
    }
    // Each format falls back by itself: "MM/dd/yyyy" with an empty time format gives "MM/dd/yyyy"
    // and "HH:mm:ss".
    const DeskFormats formats{
        hello.shortDateFormat.isEmpty() ? defaultShortDate : hello.shortDateFormat,
        hello.longTimeFormat.isEmpty() ? defaultLongTime : hello.longTimeFormat};
    module_ = environment_.registry->create(hello.module, {environment_.database, formats});
    if (!module_) {
        fail(QString::fromLatin1(ds::ErrorClass::UnknownModule),
             QStringLiteral("O servidor de aplicação não tem o módulo %1.").arg(hello.module));
        return;
    }
    send(ds::Welcome{});
}

// Runs the call to its end on this thread. The time logged includes encoding and writing the
// answer, but not its arrival at the desk.
void Session::handleCall(const ds::CallRequest& call) {
    QElapsedTimer clock;
    clock.start();
    const ds::Message answer = dispatchCall(*module_, call);
    sendAnswer(call, answer);
    const auto* error = std::get_if<ds::CallError>(&answer);
    qCInfo(lcCalls) << call.method << clock.elapsed() << "ms"
                    << (error ? error->errorClass : QStringLiteral("ok"));
}

// Encoding finishes before write() is called, so an exception from it leaves no partial frame on
// the wire. sendAnswer() relies on this to send an error instead.
void Session::send(const ds::Message& message) {
    socket_->write(ds::EncodeFrame(ds::EncodeMessage(message), environment_.limits.maxFrameBytes));
    // Sent now rather than on the next turn of the event loop.
    socket_->flush();
}

// An answer that cannot be encoded or framed costs only its own call: the error carries the call's
// id and the connection stays open.
void Session::sendAnswer(const ds::CallRequest& call, const ds::Message& answer) {
    try {
        send(answer);
    } catch (const ds::WireError& tooLarge) {
        send(ds::CallError{call.id, tooLarge.errorClass(), QString::fromUtf8(tooLarge.what())});
    } catch (const ds::Error& unencodable) {
        send(ds::CallError{call.id, QString::fromLatin1(ds::ErrorClass::Server),
                           QString::fromUtf8(unencodable.what())});
    }
}

// Only the first failure is sent. It carries no call id, as it concerns the whole connection.
// disconnectFromHost() lets pending output drain first, and abort() cuts it off after
// closeGraceMs.
void Session::fail(const QString& errorClass, const QString& message) {
    if (closing_) {
        return;
    }
    closing_ = true;
    deadline_.stop();
    idle_.stop();
    qCInfo(lcServer) << "conexão encerrada por" << errorClass;
    send(ds::CallError{std::nullopt, errorClass, message});
    socket_->disconnectFromHost();
    QTimer::singleShot(closeGraceMs, this, [this] { socket_->abort(); });
}

// Setting closing_ makes a turn still in the queue return without touching the socket; finished_
// keeps the signal to one emission.
void Session::finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    closing_ = true;
    deadline_.stop();
    idle_.stop();
    Q_EMIT finished();
}

} // namespace appserver
