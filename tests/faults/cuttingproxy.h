#pragma once
// A TCP relay on 127.0.0.1 between the screen and the real server, for faults a server
// cannot be made to commit: it can cut a connection in the middle of the server's next
// frame, and it keeps one address for the screen while the server behind it restarts on
// another port.
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class CuttingProxy : public QObject {
    Q_OBJECT
public:
    explicit CuttingProxy(quint16 upstreamPort);
    ~CuttingProxy() override;
    quint16 port() const { return server_.serverPort(); }
    // Connections opened from now on go to this port.
    void setUpstreamPort(quint16 port) { upstreamPort_ = port; }
    // The next bytes the server sends on any connection are passed on only half, and that
    // connection is then cut on both sides.
    void cutNextAnswer() { cutArmed_ = true; }
    // What happened to each connection so far, one line each with the milliseconds since
    // the proxy started: the bytes passed on, each side closing (the first ended it) and
    // the server side's error. A failing test shows it, so an end that came from elsewhere
    // than the fault it made is told apart.
    QString history() const { return history_.join(QLatin1Char('\n')); }

Q_SIGNALS:
    // Bytes from the desk went on to the server: a call is on the wire.
    void deskSent();

private:
    void accept();
    void relay(int connection, QTcpSocket* from, QTcpSocket* to, bool fromServer);
    void note(int connection, const QString& what);

    QTcpServer server_;
    quint16 upstreamPort_;
    bool cutArmed_ = false;
    QElapsedTimer clock_;
    int accepted_ = 0;
    QStringList history_;
};
