#pragma once
// What the failover tests run on: a database of their own on the PostgreSQL test cluster,
// two mac-appserver processes on it at fixed loopback ports (a restarted server comes back
// where the balancer looks for it), each answering the balancer's health check on its
// metrics address, and HAProxy in front of them configured exactly as docs/operations.md
// tells the administrator, its example addresses moved to loopback.
#include "balancer.h"
#include "serverprocess.h"
#include "testdatabase.h"

#include <array>

// A port free on loopback at this moment.
quint16 freeLoopbackPort();

// HAProxy configured as the page says in front of servers a and b at these loopback ports,
// checking their /health at the health ports, its desks' address on `front`; waits until
// it sees both up. "" or the reason.
QString startDocumentedBalancer(Balancer& balancer, const std::array<quint16, 2>& servers,
                                const std::array<quint16, 2>& health, quint16 front);

class FailoverRig {
public:
    static const QString backend; // the documented backend's name

    // Why the rig cannot run here (no PostgreSQL test cluster, no haproxy), or "".
    static QString missing();

    explicit FailoverRig(const QString& programName);
    ~FailoverRig();
    FailoverRig(const FailoverRig&) = delete;
    FailoverRig& operator=(const FailoverRig&) = delete;

    // Starts both servers and the balancer and waits until it sees both up; "" or the
    // reason.
    QString start();
    TestDatabase& database() { return database_; }
    quint16 port() const { return front_; }
    // A server's own port, for a desk that must reach that one server.
    quint16 serverPort(int server) const { return ports_[std::size_t(server)]; }
    // The role a server logs in with: its sessions in pg_stat_activity are its.
    const QString& role(int server) const { return roles_[std::size_t(server)]; }
    Balancer& balancer() { return balancer_; }
    // "a" or "b", as the documented configuration names them.
    static QString name(int server) {
        return server == 0 ? QStringLiteral("a") : QStringLiteral("b");
    }

    // SIGKILL, as a crash or the kernel's out-of-memory killer would.
    bool kill(int server);
    // SIGSTOP and SIGCONT: a server that stops answering altogether (a hung process or
    // machine) keeps its connections open, and comes back where it stopped.
    bool freeze(int server);
    bool thaw(int server);
    // Starts it (again) on its ports; "" or the reason.
    QString restart(int server);
    // Both servers running and seen up by the balancer again, whatever a failed round left
    // (one killed, or frozen); "" or the reason.
    QString bringBack();
    // Takes the database away from the server alone (its role may no longer log in and
    // its sessions are ended), as a network cut between the two would; false when the
    // database refused.
    bool cutDatabase(int server);
    bool restoreDatabase(int server);

private:
    bool onDatabase(const QString& statement);

    TestDatabase database_;
    // Each server logs in with a role of its own, so one can lose the database alone.
    std::array<QString, 2> roles_;
    std::array<ServerProcess, 2> servers_;
    std::array<quint16, 2> ports_{};
    std::array<quint16, 2> healthPorts_{};
    quint16 front_ = 0;
    Balancer balancer_;
};
