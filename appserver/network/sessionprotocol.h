#pragma once
// What one desk's connection says and is answered, without its socket: bytes in, answer
// bytes out, in order. Answers the hello with a new instance of the named remote data
// module and each call with its answer. A fault of the connection (bad frame, oversize
// frame, wrong message, a wait that lasts too long) gets an error with no id, after which
// the connection is closing: the transport sends what is left and closes. Each transport
// (an event-loop socket for TLS, the poll loop for plain TCP) keeps only the I/O.
#include "metrics/servermetrics.h"
#include "modules/moduleregistry.h"
#include "network/sessionlimits.h"
#include "storage/readturn.h"

#include "wire/frame.h"
#include "wire/message.h"

#include <QAtomicInteger>
#include <QByteArray>

#include <functional>

#include <memory>

namespace appserver::network {

struct SessionEnvironment {
    const modules::ModuleRegistry* registry = nullptr;
    QSqlDatabase database;
    SessionLimits limits;
    // Where the desk connects from, for the audit trail.
    QString peerAddress{};
    // Where calls and refusals are counted; nullptr when metrics are off.
    metrics::ServerMetrics* metrics = nullptr;
    // The worker's shared read transaction (readturn.h); nullptr where calls run each in
    // its own.
    storage::ReadTurn* readTurn = nullptr;
    // Whether the desk has gone (closed, cut by a balancer, given up waiting): a change
    // is not committed for a desk that will never read its answer. Null: never asked.
    std::function<bool()> deskGone{};
    // Where the worker shows since when it is in a call (worker.h); null: nowhere.
    QAtomicInteger<qint64>* inCallSince = nullptr;
};

// After an error that ends a connection: time for the answer to reach a desk that reads;
// a peer that does not read is cut off after it.
inline constexpr int kCloseGraceMs = 2000;

class SessionProtocol {
public:
    // What the connection is waiting for; each has its own time limit (timeoutOf).
    enum class Wait { Hello, Message, Idle };

    explicit SessionProtocol(const SessionEnvironment& environment);
    ~SessionProtocol();

    const SessionLimits& limits() const { return environment_.limits; }

    // Takes bytes as they arrive; true when they begin the wait for a message. Before the
    // hello is answered they never do: the hello's deadline runs from the start. Until
    // then no frame past wire::kMaxHelloFrameBytes is taken, so a peer not yet welcomed holds
    // little of the server's memory.
    bool received(QByteArrayView bytes);
    // Answers the next complete message into `out`; false when none is complete or the
    // connection is closing. After a true the connection waits as wait() says.
    bool answerNext(QByteArray& out);
    // What the connection waits for now: its hello, the rest of a message begun (also when
    // it came in the read that brought the message just answered), or the next call.
    Wait wait() const;
    // Ends the connection because `wait` lasted too long; the error goes to `out`.
    void expire(Wait wait, QByteArray& out);
    bool closing() const { return closing_; }
    // Whether part of a message has arrived and waits for the rest.
    bool midMessage() const { return reader_.holdsPartialFrame(); }
    // Whether the hello was answered with a welcome.
    bool welcomed() const { return module_ != nullptr; }
    // What the TLS handshake showed of the desk's certificate; before the hello arrives.
    void setPeerCertificate(const access::PeerCertificate& certificate) {
        certificate_ = certificate;
    }

private:
    void handle(QByteArrayView payload, QByteArray& out);
    void handleHello(const wire::Hello& hello, QByteArray& out);
    void handleCall(const wire::CallRequest& call, QByteArray& out);
    void send(const wire::Message& message, QByteArray& out);
    void fail(const QString& errorClass, const QString& message, QByteArray& out);
    void refuse(const access::AccessRefusal& refusal, QByteArray& out);

    SessionEnvironment environment_;
    wire::FrameReader reader_;
    std::unique_ptr<calls::RemoteDataModule> module_;
    access::PeerCertificate certificate_;
    access::ProvenDesk desk_;
    bool awaitingMessage_ = true;
    bool closing_ = false;
    quint64 databaseChecked_ = 0; // reviveBeforeCall's count
};

// The time limit of a wait.
int timeoutOf(SessionProtocol::Wait wait, const SessionLimits& limits);

} // namespace appserver::network
