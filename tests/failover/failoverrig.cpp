#include "failoverrig.h"

#include "documentedbalancer.h"

#include <QTcpServer>

#include <csignal>

namespace {

// The addresses the page's example uses for the balancer and the two servers.
const QString documentedFront = QStringLiteral("10.0.0.10:47300");
const QString documentedServers[] = {QStringLiteral("10.0.0.11:47301"),
                                     QStringLiteral("10.0.0.11:47302")};

// A port free on loopback at this moment.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

const QString FailoverRig::backend = QStringLiteral("mac_appservers");

QString FailoverRig::missing() {
    if (!TestDatabase::available(QStringLiteral("postgresql"))) {
        return QStringLiteral("MAC_TEST_PG_URL is not set: no PostgreSQL cluster to share");
    }
    if (Balancer::program().isEmpty()) {
        return QStringLiteral("haproxy is not installed (scripts/setup installs it)");
    }
    return {};
}

FailoverRig::FailoverRig(const QString& programName)
    : database_(QStringLiteral("postgresql"), programName) {}

QString FailoverRig::start() {
    for (std::size_t i = 0; i < servers_.size(); ++i) {
        ports_[i] = freePort();
        if (!servers_[i].start(database_.urlText(), {}, ports_[i])) {
            return name(int(i)) + QStringLiteral(": ") + servers_[i].failure();
        }
    }
    front_ = freePort();
    const DocumentedBalancer documented = documentedBalancer(QStringLiteral(MAC_OPERATIONS_PAGE),
                                                             {{documentedFront, front_},
                                                              {documentedServers[0], ports_[0]},
                                                              {documentedServers[1], ports_[1]}});
    if (documented.config.isEmpty()) {
        return documented.failure;
    }
    if (!balancer_.start(documented.config)) {
        return balancer_.failure();
    }
    for (int i = 0; i < 2; ++i) {
        if (!balancer_.waitForStatus(backend, name(i), QStringLiteral("UP"), 10000)) {
            return QStringLiteral("the balancer does not see %1 up:\n").arg(name(i)) +
                   balancer_.log();
        }
    }
    return {};
}

bool FailoverRig::kill(int server) {
    return servers_[std::size_t(server)].stop(SIGKILL) == -1;
}

QString FailoverRig::restart(int server) {
    ServerProcess& process = servers_[std::size_t(server)];
    return process.start(database_.urlText(), {}, ports_[std::size_t(server)]) ? QString()
                                                                               : process.failure();
}
