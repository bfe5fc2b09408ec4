/*
 * Accepts clients on a local port and gives each one a Session, which feeds incoming bytes to a
 * frame reader, decodes each complete payload and lets the message's type pick the handle
 * overload. A hello has to be welcomed before calls are taken; each call is then recorded and
 * answered by its method's handler, else by the fallback, else with an unknown-method error.
 * Sessions write straight into the server's records and connection count, all on the event loop of
 * one thread.
 */
#include "scriptedserver.h"

#include "wire/frame.h"
#include "wire/message.h"
#include "wire/wire_error.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <stdexcept>

namespace support {

// One client connection. It lives until the socket has disconnected and control is back in
// the event loop, so a reply that closes the socket never pulls it away mid-frame.
class ScriptedServer::Session : public QObject {
public:
    Session(ScriptedServer& server, QTcpSocket* socket)
        : QObject(&server), server_(server), socket_(socket) {
        // As a child of the session the socket is deleted with it, and dropConnections still finds
        // it because findChildren searches recursively.
        socket_->setParent(this);
        ++server_.openConnections_;
        connect(socket_, &QTcpSocket::readyRead, this, &Session::serve);
        connect(socket_, &QTcpSocket::disconnected, this, [this] {
            --server_.openConnections_;
            deleteLater();
        });
    }

private:
    void serve() {
        try {
            reader_.feed(socket_->readAll());
            // One read may bring several frames or only part of one. The state is tested each
            // round because a reply may have just closed the connection, and frames queued behind
            // it must then go unanswered.
            while (socket_->state() == QAbstractSocket::ConnectedState) {
                const auto payload = reader_.next();
                if (!payload) {
                    break;
                }
                std::visit([this](const auto& message) { handle(message); },
                           wire::DecodeMessage(*payload));
            }
        } catch (const wire::WireError& e) {
            close({std::nullopt, e.errorClass(), QString::fromUtf8(e.what())});
        } catch (const std::exception& e) {
            // A script handler that throws a standard exception ends up here too: the client gets
            // a server error tied to no call, then the connection closes.
            close({std::nullopt, QString::fromLatin1(wire::ErrorClass::Server),
                   QString::fromUtf8(e.what())});
        }
    }

    void handle(const wire::Hello& hello) {
        if (welcomed_) {
            outOfOrder();
        }
        // Recorded before the checks below, so hellos that are cut off or refused are listed too.
        server_.hellos_.append({hello.module, hello.shortDateFormat, hello.longTimeFormat,
                                hello.deskHost, hello.deskUser, hello.deskBranch});
        // After closeAtHello(2) the next two hellos are cut and the third is handled normally.
        if (server_.closingAtHello_ > 0) {
            --server_.closingAtHello_;
            socket_->disconnectFromHost();
            return;
        }
        if (hello.module != server_.module_) {
            close({std::nullopt, QString::fromLatin1(wire::ErrorClass::UnknownModule),
                   QStringLiteral("Módulo remoto desconhecido: %1.").arg(hello.module)});
            return;
        }
        welcomed_ = true;
        send(wire::Welcome{});
    }

    void handle(const wire::CallRequest& request) {
        if (!welcomed_) {
            outOfOrder();
        }
        RecordedCall call{request.method, request.args, QList<bool>(request.args.size(), false)};
        // byRef lists positions: three arguments with byRef {1} give the flags false, true, false.
        for (int position : request.byRef) {
            call.byRef[position] = true;
        }
        // Recorded before the script runs, so dropped and unanswered calls count as well.
        server_.calls_.append(call);
        const Reply reply = server_.answer(call);
        switch (reply.kind) {
        case Reply::Kind::Result:
            send(result(request, reply));
            break;
        case Reply::Kind::Error:
            send(wire::CallError{request.id, reply.errorClass, reply.message});
            break;
        case Reply::Kind::Drop:
            // abort discards unsent data, whereas the disconnectFromHost used for Raw first lets
            // the written bytes go out.
            socket_->abort();
            break;
        case Reply::Kind::Silence:
            break;
        case Reply::Kind::Raw:
            socket_->write(reply.bytes);
            socket_->disconnectFromHost();
            break;
        }
    }

    // Only clients send hellos and calls.
    template <typename Other> void handle(const Other&) { outOfOrder(); }

    // The exception unwinds to serve, which answers with a protocol error and closes.
    [[noreturn]] static void outOfOrder() {
        throw wire::WireError(QString::fromLatin1(wire::ErrorClass::Protocol),
                              QStringLiteral("Mensagem fora de ordem."));
    }

    static wire::CallResult result(const wire::CallRequest& request, const Reply& reply) {
        wire::CallResult result{request.id, reply.value, {}};
        for (int position : request.byRef) {
            // With byRef {0, 2} and a script giving only 2, position 0 returns the request's own
            // argument.
            result.refs.insert(position, reply.refs.value(position, request.args[position]));
        }
        return result;
    }

    void send(const wire::Message& message) { socket_->write(wire::EncodeMessageFrame(message)); }

    void close(const wire::CallError& error) {
        send(error);
        socket_->disconnectFromHost();
    }

    ScriptedServer& server_;
    QTcpSocket* socket_;
    wire::FrameReader reader_;
    bool welcomed_ = false;
};

ScriptedServer::ScriptedServer(const QString& module, QObject* parent)
    : QObject(parent), module_(module), listener_(new QTcpServer(this)) {
    // Port 0 lets the system pick a free port, which port() reports.
    if (!listener_->listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("scripted server: cannot listen on 127.0.0.1: " +
                                 listener_->errorString().toStdString());
    }
    connect(listener_, &QTcpServer::newConnection, this, &ScriptedServer::accept);
}

ScriptedServer::~ScriptedServer() = default;

int ScriptedServer::port() const {
    return listener_->serverPort();
}

QList<RecordedCall> ScriptedServer::callsTo(const QString& method) const {
    QList<RecordedCall> matching;
    for (const RecordedCall& call : calls_) {
        if (call.method == method) {
            matching.append(call);
        }
    }
    return matching;
}

void ScriptedServer::clearRecords() {
    hellos_.clear();
    calls_.clear();
}

void ScriptedServer::dropConnections() {
    // Aborting emits disconnected at once, but sessions go through deleteLater, so the pointers in
    // this list stay valid during the loop.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) {
        socket->abort();
    }
}

void ScriptedServer::accept() {
    // One newConnection signal may stand for several waiting clients, so the queue is drained.
    while (QTcpSocket* socket = listener_->nextPendingConnection()) {
        new Session(*this, socket);
    }
}

Reply ScriptedServer::answer(const RecordedCall& call) const {
    if (const auto handler = handlers_.constFind(call.method); handler != handlers_.cend()) {
        return (*handler)(call);
    }
    if (fallback_) {
        return fallback_(call);
    }
    return Reply::Failure(QString::fromLatin1(wire::ErrorClass::UnknownMethod),
                          QStringLiteral("Método desconhecido: %1.").arg(call.method));
}

} // namespace support
