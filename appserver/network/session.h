#pragma once
// One desk's connection on an event-loop worker (used for TLS, which needs Qt's socket):
// reads frames as they come and writes the protocol's answers, in order, on the worker
// thread that owns it. Only this connection is affected by its faults.
#include "network/sessionprotocol.h"
#include "network/watchdog.h"

#include <QObject>
#include <QSslSocket>

namespace appserver::network::detail {

class Session : public QObject {
    Q_OBJECT
public:
    Session(qintptr socketDescriptor, const SessionEnvironment& environment, QObject* parent);
    ~Session() override;

    // Closes the connection at once, without a word.
    void drop();
    // The server is stopping: closed at once while awaiting its hello; otherwise once
    // what the desk sent is answered and the answers are out.
    void drain();

Q_SIGNALS:
    // Emitted once, when the hello is answered with a welcome.
    void welcomed();
    // Emitted once, when the connection is gone; the session may then be deleted.
    void finished();

private:
    void scheduleTurn();
    void readTurn();
    void write(const QByteArray& bytes);
    // Answers written and not yet on the network.
    qint64 pendingOutput() const;
    void closeIfClosing();
    void closeIfDrained();
    void closeGracefully();
    void finish();

    SessionProtocol protocol_;
    QSslSocket* socket_;
    Watchdog watchdog_;
    bool turnScheduled_ = false;
    bool outputBlocked_ = false; // reading waits for the answers to drain
    bool heldBack_ = false;      // ever blocked so: its buffers were many
    bool awaitingHello_ = true;
    bool drainSettled_ = false; // what was on the wire when draining began has been read
    bool closed_ = false;
    bool finished_ = false;
};

} // namespace appserver::network::detail
