#include "network/listener.h"

#include "logging/calllog.h"

#include "wire/message.h"
#include "wire/wire_error.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace appserver::network::detail {

using logging::lcConnections;
using metrics::ServerMetrics;

namespace {
// As for any error that precedes a close: time for a desk that reads to get it.
constexpr int refusalGraceMs = 2000;
const QString busyClass = QLatin1String(wire::ErrorClass::ServerBusy);
// A worker in one call this long waits on the database (another transaction's lock): a new
// desk goes to another worker, whose welcome it would otherwise wait as long for.
constexpr qint64 heldUpAfterMs = 500;
} // namespace

Listener::Listener(std::vector<std::unique_ptr<Worker>>& workers, int maxConnections,
                   ServerMetrics* metrics, QObject* parent)
    : SteadyTcpServer(
          QStringLiteral("estações"),
          [metrics] {
              if (metrics) {
                  metrics->countAcceptFailure();
              }
          },
          parent),
      workers_(workers), maxConnections_(maxConnections), metrics_(metrics) {}

void Listener::incomingConnection(qintptr socketDescriptor) {
    // Connections still awaiting their hello have a cap of their own (the workers'):
    // they never take the place of a desk that has said it.
    const int open =
        std::accumulate(workers_.begin(), workers_.end(), 0, [](int sum, const auto& w) {
            return sum + w->sessionCount() - w->awaitingHelloCount();
        });
    if (open >= maxConnections_) {
        refuse(socketDescriptor);
        return;
    }
    const qint64 now = steadyMs();
    const auto heldUp = [now](const Worker& worker) {
        const qint64 since = worker.inCallSinceMs();
        return since != 0 && now - since >= heldUpAfterMs;
    };
    const auto least =
        std::min_element(workers_.begin(), workers_.end(), [&](const auto& a, const auto& b) {
            return std::pair(heldUp(*a), a->sessionCount()) <
                   std::pair(heldUp(*b), b->sessionCount());
        });
    (*least)->adopt(socketDescriptor);
}

void Listener::refuse(qintptr socketDescriptor) {
    auto* socket = new QTcpSocket(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        socket->deleteLater();
        return;
    }
    qCDebug(lcConnections) << "conexão recusada: limite de" << maxConnections_ << "conexões";
    if (metrics_) {
        metrics_->countRefusal(busyClass);
    }
    socket->write(wire::EncodeMessageFrame(wire::CallError{
        std::nullopt, busyClass,
        QStringLiteral("O servidor de aplicação atingiu o limite de %1 conexões; tente novamente "
                       "em instantes.")
            .arg(maxConnections_)}));
    socket->disconnectFromHost();
    QTimer::singleShot(refusalGraceMs, socket, &QTcpSocket::abort);
}

} // namespace appserver::network::detail
