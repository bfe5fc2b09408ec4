#pragma once
// One desk's connection, on the worker thread that owns it: reads frames as they come,
// answers the hello with a new instance of the named remote data module and each call
// with its answer, in order. A fault of the connection (bad frame, oversize frame, wrong
// message, a message that takes too long to arrive) gets an error with no id and the
// connection is closed; only this connection is affected.
#include "moduleregistry.h"
#include "sessionlimits.h"

#include "datasnap/frame.h"
#include "datasnap/message.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace appserver {

struct SessionEnvironment {
    const ModuleRegistry* registry = nullptr;
    QSqlDatabase database;
    SessionLimits limits;
};

class Session : public QObject {
    Q_OBJECT
public:
    Session(qintptr socketDescriptor, const SessionEnvironment& environment, QObject* parent);
    ~Session() override;

Q_SIGNALS:
    // Emitted once, when the connection is gone; the session may then be deleted.
    void finished();

private:
    void scheduleTurn();
    void readTurn();
    void handle(const QCborValue& item);
    void handleHello(const ds::Hello& hello);
    void handleCall(const ds::CallRequest& call);
    void send(const ds::Message& message);
    void sendAnswer(const ds::CallRequest& call, const ds::Message& answer);
    void fail(const QString& errorClass, const QString& message);
    void finish();

    SessionEnvironment environment_;
    QTcpSocket* socket_;
    ds::FrameReader reader_;
    std::unique_ptr<RemoteDataModule> module_;
    QTimer deadline_;
    QTimer idle_;
    bool turnScheduled_ = false;
    bool outputBlocked_ = false; // reading waits for the answers to drain
    bool closing_ = false;
    bool finished_ = false;
};

} // namespace appserver
