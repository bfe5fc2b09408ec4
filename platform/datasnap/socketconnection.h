#pragma once
// The client's connection to the application server (docs/protocol.md): opening connects
// to Host:Port and asks for the remote data module named ServerName; AppServer() then
// calls its methods. Calls are synchronous for the caller but keep the window painting
// and timers running (wire_wait_p.h). Every failure is a Portuguese wire::Error that leaves
// nothing half-done: a call that fails in transport closes the connection, and the next
// call opens a new one; so does a call on a connection the server closed while idle.
// Argument values are never logged.
#include "datasnap/appserverproxy.h"
#include "datasnap/export.h"
#include "wire/frame.h"
#include "wire/message.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <variant>

class QSslConfiguration;
class QTcpSocket;

namespace datasnap {
namespace detail {
class SocketFastPath;
}
} // namespace datasnap

namespace datasnap {

class DS_EXPORT TSocketConnection : public QObject {
    Q_OBJECT
public:
    // Timeouts start at 5000 / 30000 ms, or at MAC_CONNECT_TIMEOUT_MS / MAC_CALL_TIMEOUT_MS.
    explicit TSocketConnection(QObject* parent = nullptr);
    ~TSocketConnection() override;

    void SetServerName(const QString& name) { serverName_ = name; }
    QString Host() const { return host_; }
    void SetHost(const QString& host) { host_ = host; }
    int Port() const { return port_; }
    void SetPort(int port) { port_ = port; }

    // Runs at every opening, before connecting, so it can set Host and Port.
    std::function<void(QObject* Sender)> BeforeConnect;

    bool Connected() const;
    // true: BeforeConnect, connect, hello; wire::Error "Não foi possível conectar ao servidor
    // de aplicação em HOST:PORT: <motivo>." on failure. false: close.
    virtual void SetConnected(bool connected);

    AppServerProxy& AppServer() { return proxy_; }

    int ConnectTimeoutMs() const { return connectTimeoutMs_; }
    void SetConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    int CallTimeoutMs() const { return callTimeoutMs_; }
    void SetCallTimeoutMs(int ms) { callTimeoutMs_ = ms; }

private:
    friend class AppServerProxy;
    using Answer = std::variant<wire::CallResult, wire::CallError>;
    enum class Wait { Received, Closed, TimedOut };

    void open();
    // One connection and its hello; false when the server ended it without a word.
    bool openOnce(QDeadlineTimer deadline);
    void useSocketKind(bool secure);
    void useClientCertificate(QSslConfiguration& configuration);
    [[noreturn]] void failOpen(const QString& reason);
    void abortConnection();
    // The server has closed the connection (or it broke) while no call was on it.
    bool closedByPeer() const;
    void send(const QByteArray& frame);
    Wait receive(QDeadlineTimer deadline, wire::Message& message);
    // One call on the wire, opening first when closed; the answer has the call's id and,
    // for a result, exactly the by-reference values the call asked for.
    Answer transact(wire::CallRequest request);
    Answer checkedAnswer(const wire::CallRequest& request, const wire::Message& message);

    QTcpSocket* socket_;                               // a QSslSocket when the connection uses TLS
    std::unique_ptr<detail::SocketFastPath> fastPath_; // socketfastpath_p.h
    wire::FrameReader reader_;
    AppServerProxy proxy_;
    QString serverName_;
    QString host_;
    int port_ = 0;
    int connectTimeoutMs_;
    int callTimeoutMs_;
    bool welcomed_ = false;
    bool calling_ = false;
    qint64 nextId_ = 1;
};

} // namespace datasnap
