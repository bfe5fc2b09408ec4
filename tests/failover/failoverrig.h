#pragma once
// What the failover tests run on: a database of their own on the PostgreSQL test cluster,
// two mac-appserver processes on it at fixed loopback ports (a restarted server comes back
// where the balancer looks for it), and HAProxy in front of them configured exactly as
// docs/operations.md tells the administrator, its example addresses moved to loopback.
#include "balancer.h"
#include "serverprocess.h"
#include "testdatabase.h"

#include <array>
#include <memory>

class FailoverRig {
public:
    static const QString backend; // the documented backend's name

    // Why the rig cannot run here (no PostgreSQL test cluster, no haproxy), or "".
    static QString missing();

    explicit FailoverRig(const QString& programName);

    // Starts both servers and the balancer and waits until it sees both up; "" or the
    // reason.
    QString start();
    TestDatabase& database() { return database_; }
    quint16 port() const { return front_; }
    Balancer& balancer() { return balancer_; }
    // "a" or "b", as the documented configuration names them.
    static QString name(int server) {
        return server == 0 ? QStringLiteral("a") : QStringLiteral("b");
    }

    // SIGKILL, as a crash or the kernel's out-of-memory killer would.
    bool kill(int server);
    // Starts it again on its port; "" or the reason.
    QString restart(int server);
    QString serverLog(int server) { return servers_[std::size_t(server)].log(); }

private:
    TestDatabase database_;
    std::array<ServerProcess, 2> servers_;
    std::array<quint16, 2> ports_{};
    quint16 front_ = 0;
    Balancer balancer_;
};
