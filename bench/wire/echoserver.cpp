#include "echoserver.h"

#include "terminationsignals.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <vector>

namespace bench {

namespace {

class EchoWorker : public QObject {
public:
    explicit EchoWorker(const QByteArray& reply) : reply_(reply) {
        moveToThread(&thread_);
        thread_.start();
    }
    ~EchoWorker() override {
        thread_.quit();
        thread_.wait();
    }

    int connections() const { return connections_; }

    void adopt(qintptr descriptor) {
        ++connections_;
        QMetaObject::invokeMethod(this, [this, descriptor] { serve(descriptor); });
    }

private:
    void serve(qintptr descriptor) {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            while (buffer->size() >= 4) {
                const qsizetype frame = 4 + qFromBigEndian<quint32>(buffer->constData());
                if (buffer->size() < frame) {
                    break;
                }
                buffer->remove(0, frame);
                socket->write(reply_);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QByteArray reply_;
    QThread thread_;
    int connections_ = 0; // touched by the accepting thread only
};

class EchoListener : public QTcpServer {
public:
    explicit EchoListener(std::vector<std::unique_ptr<EchoWorker>>& workers) : workers_(workers) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        const auto least =
            std::min_element(workers_.begin(), workers_.end(), [](const auto& a, const auto& b) {
                return a->connections() < b->connections();
            });
        (*least)->adopt(descriptor);
    }

private:
    std::vector<std::unique_ptr<EchoWorker>>& workers_;
};

} // namespace

int runEchoServer(const QByteArray& reply, int workers) {
    std::vector<std::unique_ptr<EchoWorker>> pool;
    for (int i = 0; i < workers; ++i) {
        pool.push_back(std::make_unique<EchoWorker>(reply));
    }
    EchoListener listener(pool);
    listener.setListenBacklogSize(512);
    if (!listener.listen(QHostAddress::LocalHost, 0)) {
        return 1;
    }
    appserver::quitOnTerminationSignals(*QCoreApplication::instance());
    QTextStream(stdout) << "listening on 127.0.0.1:" << listener.serverPort() << Qt::endl;
    return QCoreApplication::exec();
}

} // namespace bench
