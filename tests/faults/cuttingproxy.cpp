/*
 * Gives each accepted desk socket an upstream socket of its own and moves bytes between the two
 * through relay(), driven by their readyRead signals. The lambdas carry the connection's number,
 * so that note() can tell interleaved connections apart in the one shared history. Closing or
 * failing on one side is passed to the other by signal connections. An armed cut is shared too:
 * whichever connection next brings server bytes uses it up.
 */
#include "cuttingproxy.h"

#include <QTcpSocket>

CuttingProxy::CuttingProxy(quint16 upstreamPort) : upstreamPort_(upstreamPort) {
    clock_.start();
    connect(&server_, &QTcpServer::newConnection, this, &CuttingProxy::accept);
    if (!server_.listen(QHostAddress::LocalHost, 0)) {
        qFatal("proxy did not listen");
    }
}

CuttingProxy::~CuttingProxy() {
    // The connections still open go with the listener, after the history: what they
    // signal then is not noted.
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) {
        socket->disconnect(this);
    }
}

void CuttingProxy::accept() {
    while (QTcpSocket* desk = server_.nextPendingConnection()) {
        const int n = ++accepted_;
        note(n, QStringLiteral("accepted"));
        // The desk socket owns the upstream one, so the deleteLater below frees the pair.
        auto* upstream = new QTcpSocket(desk);
        connect(desk, &QTcpSocket::readyRead, this, [=, this] { relay(n, desk, upstream, false); });
        connect(upstream, &QTcpSocket::readyRead, this,
                [=, this] { relay(n, upstream, desk, true); });
        connect(desk, &QTcpSocket::disconnected, this,
                [=, this] { note(n, QStringLiteral("desk side closed")); });
        connect(upstream, &QTcpSocket::disconnected, this,
                [=, this] { note(n, QStringLiteral("server side closed")); });
        connect(upstream, &QTcpSocket::errorOccurred, this,
                [=, this] { note(n, QStringLiteral("server side: ") + upstream->errorString()); });
        // What one side has not yet taken is lost when the other goes: a cut, as on a network.
        connect(desk, &QTcpSocket::disconnected, upstream, &QTcpSocket::abort);
        connect(upstream, &QTcpSocket::disconnected, desk, &QTcpSocket::disconnectFromHost);
        // A refused connect raises errorOccurred but no disconnected, so without this the desk
        // would wait on an upstream that never opened.
        connect(upstream, &QTcpSocket::errorOccurred, desk, &QTcpSocket::disconnectFromHost);
        connect(desk, &QTcpSocket::disconnected, desk, &QObject::deleteLater);
        // Bytes the desk sent during the connect stayed in its buffer and may bring no further
        // readyRead, so they are fetched here.
        connect(upstream, &QTcpSocket::connected, this,
                [=, this] { relay(n, desk, upstream, false); });
        upstream->connectToHost(QHostAddress::LocalHost, upstreamPort_);
    }
}

void CuttingProxy::relay(int connection, QTcpSocket* from, QTcpSocket* to, bool fromServer) {
    if (to->state() != QAbstractSocket::ConnectedState) {
        return; // kept in from's buffer until the upstream connects
    }
    QByteArray bytes = from->readAll();
    if (bytes.isEmpty()) {
        return;
    }
    note(connection, QStringLiteral("%1 bytes from the %2")
                         .arg(bytes.size())
                         .arg(fromServer ? QStringLiteral("server") : QStringLiteral("desk")));
    if (fromServer && cutArmed_) {
        cutArmed_ = false;
        // Of 101 bytes 50 go on; a single byte still goes on whole, since half of it would be
        // nothing. The flush must precede abort(), which discards unsent data.
        to->write(bytes.left(qMax<qsizetype>(1, bytes.size() / 2)));
        to->flush();
        from->abort();
        to->abort();
        return;
    }
    to->write(bytes);
    if (!fromServer) {
        Q_EMIT deskSent();
    }
}

void CuttingProxy::note(int connection, const QString& what) {
    history_.append(
        QStringLiteral("%1 ms, connection %2: %3").arg(clock_.elapsed()).arg(connection).arg(what));
}
