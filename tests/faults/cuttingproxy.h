#pragma once
// A TCP relay on 127.0.0.1 between the screen and the real server, for faults a server
// cannot be made to commit: it can cut a connection in the middle of the server's next
// frame, and it keeps one address for the screen while the server behind it restarts on
// another port.
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class CuttingProxy : public QObject {
    Q_OBJECT
public:
    explicit CuttingProxy(quint16 upstreamPort);
    quint16 port() const { return server_.serverPort(); }
    // Connections opened from now on go to this port.
    void setUpstreamPort(quint16 port) { upstreamPort_ = port; }
    // The next bytes the server sends on any connection are passed on only half, and that
    // connection is then cut on both sides.
    void cutNextAnswer() { cutArmed_ = true; }

Q_SIGNALS:
    // Bytes from the desk went on to the server: a call is on the wire.
    void deskSent();

private:
    void accept();
    void relay(QTcpSocket* from, QTcpSocket* to, bool fromServer);

    QTcpServer server_;
    quint16 upstreamPort_;
    bool cutArmed_ = false;
};
