/*
 * Pairs each accepted desk socket with an upstream socket of its own and copies bytes both ways
 * through relay(), driven by socket signals. Bytes wait in the sender's buffer while the other end
 * is unconnected. The first server bytes on whichever pair use up an armed cut.
 */
#include "cuttingproxy.h"

#include <QTcpSocket>

CuttingProxy::CuttingProxy(quint16 upstreamPort) : upstreamPort_(upstreamPort) {
    connect(&server_, &QTcpServer::newConnection, this, &CuttingProxy::accept);
    if (!server_.listen(QHostAddress::LocalHost, 0)) {
        qFatal("proxy did not listen");
    }
}

void CuttingProxy::accept() {
    while (QTcpSocket* desk = server_.nextPendingConnection()) {
        // Owned by desk, so the deleteLater() below frees both sockets.
        auto* upstream = new QTcpSocket(desk);
        connect(desk, &QTcpSocket::readyRead, this, [=, this] { relay(desk, upstream, false); });
        connect(upstream, &QTcpSocket::readyRead, this, [=, this] { relay(upstream, desk, true); });
        // What one side has not yet taken is lost when the other goes: a cut, as on a network.
        connect(desk, &QTcpSocket::disconnected, upstream, &QTcpSocket::abort);
        connect(upstream, &QTcpSocket::disconnected, desk, &QTcpSocket::disconnectFromHost);
        connect(upstream, &QTcpSocket::errorOccurred, desk, &QTcpSocket::disconnectFromHost);
        connect(desk, &QTcpSocket::disconnected, desk, &QObject::deleteLater);
        // readyRead is not repeated for bytes already buffered, so what the desk sent early is
        // pushed on here.
        connect(upstream, &QTcpSocket::connected, this,
                [=, this] { relay(desk, upstream, false); });
        upstream->connectToHost(QHostAddress::LocalHost, upstreamPort_);
    }
}

void CuttingProxy::relay(QTcpSocket* from, QTcpSocket* to, bool fromServer) {
    if (to->state() != QAbstractSocket::ConnectedState) {
        return; // kept in from's buffer until the upstream connects
    }
    QByteArray bytes = from->readAll();
    if (fromServer && cutArmed_ && !bytes.isEmpty()) {
        cutArmed_ = false;
        // Of 100 bytes 50 pass; a single byte still passes, as half of it would round to none.
        to->write(bytes.left(qMax<qsizetype>(1, bytes.size() / 2)));
        // abort() discards unsent data, so the half has to leave first.
        to->flush();
        from->abort();
        to->abort();
        return;
    }
    to->write(bytes);
    if (!fromServer && !bytes.isEmpty()) {
        Q_EMIT deskSent();
    }
}
