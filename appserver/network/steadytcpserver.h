#pragma once
// A QTcpServer that keeps accepting whatever accept() runs into. Qt's own loop, once it
// has seen an EAGAIN, takes every later error for a passing one, so out of descriptors
// (EMFILE, ENFILE) it retries at once for as long as they last and holds a processor;
// before any EAGAIN it stops accepting for good. This one accepts itself: on an error it
// stops watching the socket for kRetryMs, then tries again, so the connections wait in the
// backlog and are served once descriptors are back. It logs at most once per interval,
// naming the descriptor limit, and reports each failed accept. Each accepted socket goes
// to incomingConnection() as with Qt's loop, and newConnection() is emitted.
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <memory>

namespace appserver::network::detail {

class SteadyTcpServer : public QTcpServer {
public:
    // `what` names the address in the log ("estações", "métricas"); `failed` runs on each
    // failed accept (metrics), on the server's thread.
    SteadyTcpServer(QString what, std::function<void()> failed, QObject* parent = nullptr);
    ~SteadyTcpServer() override;

    // QTcpServer::listen, then this server's own accepting.
    bool listenSteadily(const QHostAddress& address, quint16 port);
    // Stops accepting before the socket is closed. Hides QTcpServer::close().
    void close();

    static constexpr int kRetryMs = 100;
    static constexpr int kLogIntervalMs = 10000;

private:
    void acceptReady();
    void failedAccept(int error);

    QString what_;
    std::function<void()> failed_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer retry_;
    QElapsedTimer sinceLog_;
    int unlogged_ = 0;
};

} // namespace appserver::network::detail
