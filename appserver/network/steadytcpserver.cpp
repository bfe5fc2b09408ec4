#include "network/steadytcpserver.h"

#include "logging/calllog.h"

#include <sys/resource.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace appserver::network::detail {

using logging::lcServer;

namespace {

// Connections taken per wake-up before the event loop serves the rest of the thread.
constexpr int kAcceptsPerTurn = 64;

// Where the limit is, when a descriptor is wanting; listing the open ones would take one.
QString descriptorLimits() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return QStringLiteral("limite de %1 por processo, RLIMIT_NOFILE, ou o do sistema, "
                          "fs.file-max")
        .arg(qulonglong(limit.rlim_cur));
}

} // namespace

SteadyTcpServer::SteadyTcpServer(QString what, std::function<void()> failed, QObject* parent)
    : QTcpServer(parent), what_(std::move(what)), failed_(std::move(failed)) {
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (notifier_) {
            notifier_->setEnabled(true);
        }
    });
}

SteadyTcpServer::~SteadyTcpServer() {
    notifier_.reset();
}

bool SteadyTcpServer::listenSteadily(const QHostAddress& address, quint16 port) {
    if (!listen(address, port)) {
        return false;
    }
    // Qt's loop never accepts: it finds its pending list full and stops watching, also
    // when nextPendingConnection() would have it watch again.
    pauseAccepting();
    setMaxPendingConnections(0);
    notifier_ = std::make_unique<QSocketNotifier>(socketDescriptor(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SteadyTcpServer::acceptReady);
    return true;
}

void SteadyTcpServer::close() {
    notifier_.reset();
    retry_.stop();
    QTcpServer::close();
}

void SteadyTcpServer::acceptReady() {
    for (int i = 0; i < kAcceptsPerTurn && notifier_; ++i) {
        const int fd = ::accept4(int(socketDescriptor()), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            incomingConnection(fd);
            Q_EMIT newConnection();
            continue;
        }
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            return;
        }
        if (error != EINTR && error != ECONNABORTED) {
            failedAccept(error);
            return;
        }
    }
}

void SteadyTcpServer::failedAccept(int error) {
    notifier_->setEnabled(false); // the retry timer watches again: nothing spins
    retry_.start();
    if (failed_) {
        failed_();
    }
    ++unlogged_;
    if (sinceLog_.isValid() && sinceLog_.elapsed() < kLogIntervalMs) {
        return;
    }
    const QString cause =
        error == EMFILE || error == ENFILE
            ? QStringLiteral("sem descritores de arquivo livres (%1)").arg(descriptorLimits())
            : QString::fromLocal8Bit(std::strerror(error));
    qCWarning(lcServer).noquote()
        << QStringLiteral("não foi possível aceitar conexões de %1: %2; %3 tentativa(s) "
                          "falharam desde o último aviso, nova tentativa a cada %4 ms")
               .arg(what_, cause)
               .arg(unlogged_)
               .arg(kRetryMs);
    unlogged_ = 0;
    sinceLog_.start();
}

} // namespace appserver::network::detail
