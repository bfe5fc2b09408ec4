/*
 * Runs two server processes on one PostgreSQL database, each under its own role, behind a
 * balancer, and breaks or repairs one server at a time. start() creates each role, picks its ports
 * and launches its server, and turns to the balancer last, because the configuration needs all the
 * ports. Later calls pick a server by index 0 or 1 and reuse the stored role and ports, so they
 * need start() to have filled them.
 */
#include "failoverrig.h"

#include "documentedbalancer.h"

#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
#include <QUrl>

#include <csignal>

namespace {

// What the page's example names for the balancer, the two servers and their health
// checks' ports.
const QString documentedFront = QStringLiteral("10.0.0.10:47300");
// Entry i here and in documentedHealth belongs to server i; startDocumentedBalancer walks both
// with one index.
const QString documentedServers[] = {QStringLiteral("10.0.0.11:47301"),
                                     QStringLiteral("10.0.0.11:47302")};
// The word port is part of the text looked for, so the replacement has to carry it too.
const QString documentedHealth[] = {QStringLiteral("port 9301"), QStringLiteral("port 9302")};

// Limits only the retries in restart() after a busy port; other failures end it at once.
constexpr int portBusyPatienceMs = 15000;

QString onLoopback(quint16 port) {
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

} // namespace

quint16 freeLoopbackPort() {
    QTcpServer probe;
    // Port 0 lets the system choose. The probe closes on return, so the port is free but not
    // reserved.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString startDocumentedBalancer(Balancer& balancer, const std::array<quint16, 2>& servers,
                                const std::array<quint16, 2>& health, quint16 front) {
    QList<TextMove> moves{{documentedFront, onLoopback(front)}};
    for (std::size_t i = 0; i < servers.size(); ++i) {
        moves.append({documentedServers[i], onLoopback(servers[i])});
        moves.append({documentedHealth[i], QStringLiteral("port %1").arg(health[i])});
    }
    const DocumentedBlock documented =
        documentedBalancer(QStringLiteral(MAC_OPERATIONS_PAGE), moves);
    if (documented.text.isEmpty()) {
        return documented.failure;
    }
    if (!balancer.start(documented.text)) {
        return balancer.failure();
    }
    // The waits run in turn, each with its own 10 s, so two slow servers can take nearly 20 s.
    for (int i = 0; i < 2; ++i) {
        if (!balancer.waitForStatus(FailoverRig::backend, FailoverRig::name(i),
                                    QStringLiteral("UP"), 10000)) {
            return QStringLiteral("the balancer does not see %1 up:\n").arg(FailoverRig::name(i)) +
                   balancer.log();
        }
    }
    return {};
}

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
    : database_(QStringLiteral("postgresql"), programName) {
    // The URL's path starts with a slash, which mid(1) drops: /demo gives the roles demo_a and
    // demo_b. Roles belong to the whole cluster, so the database name keeps rigs on different
    // databases apart.
    const QString databaseName = QUrl(database_.urlText()).path().mid(1);
    for (int i = 0; i < 2; ++i) {
        roles_[std::size_t(i)] = databaseName + QLatin1Char('_') + name(i);
    }
}

FailoverRig::~FailoverRig() {
    // Each server stops before its role is dropped. database_ is still alive here, as members are
    // destroyed after this body, and IF EXISTS covers a start() that failed before creating the
    // role.
    for (std::size_t i = 0; i < servers_.size(); ++i) {
        servers_[i].stop();
        onDatabase(QStringLiteral("DROP ROLE IF EXISTS %1").arg(roles_[i]));
    }
}

bool FailoverRig::onDatabase(const QString& statement) {
    // Uses the rig's own connection, not a server's role, so it still works while a server is
    // barred from the database.
    QSqlQuery query(database_.db());
    return query.exec(statement);
}

bool FailoverRig::cutDatabase(int server) {
    const QString role = roles_[std::size_t(server)];
    // NOLOGIN comes first: it stops new logins but leaves open sessions alone. Ending the sessions
    // first would let the server log in again in between.
    return onDatabase(QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(role)) &&
           onDatabase(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                     " WHERE usename = '%1'")
                          .arg(role));
}

bool FailoverRig::restoreDatabase(int server) {
    // Only allows new logins; the sessions that cutDatabase() ended do not come back.
    return onDatabase(QStringLiteral("ALTER ROLE %1 LOGIN").arg(roles_[std::size_t(server)]));
}

QString FailoverRig::start() {
    for (std::size_t i = 0; i < servers_.size(); ++i) {
        // A superuser passes the permission checks, so the role needs no grants on the tables.
        if (!onDatabase(QStringLiteral("CREATE ROLE %1 LOGIN SUPERUSER").arg(roles_[i]))) {
            return QStringLiteral("cannot create the role ") + roles_[i];
        }
        // Chosen once, before restart() reads them, and kept for every later restart.
        ports_[i] = freeLoopbackPort();
        healthPorts_[i] = freeLoopbackPort();
        if (const QString failure = restart(int(i)); !failure.isEmpty()) {
            return name(int(i)) + QStringLiteral(": ") + failure;
        }
    }
    front_ = freeLoopbackPort();
    return startDocumentedBalancer(balancer_, ports_, healthPorts_, front_);
}

QString FailoverRig::bringBack() {
    for (int i = 0; i < 2; ++i) {
        ServerProcess& process = servers_[std::size_t(i)];
        // SIGCONT does nothing to a process that was not stopped, so a healthy server passes
        // through here unchanged.
        const QString failure =
            process.running() ? (thaw(i) ? QString() : QStringLiteral("no SIGCONT")) : restart(i);
        if (!failure.isEmpty()) {
            return name(i) + QStringLiteral(": ") + failure;
        }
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

bool FailoverRig::freeze(int server) {
    return servers_[std::size_t(server)].suspend();
}

bool FailoverRig::thaw(int server) {
    return servers_[std::size_t(server)].resume();
}

QString FailoverRig::restart(int server) {
    ServerProcess& process = servers_[std::size_t(server)];
    const QStringList health{QStringLiteral("--metrics-listen"),
                             onLoopback(healthPorts_[std::size_t(server)])};
    // Only the user name changes; the host, the database and any password stay those of the rig's
    // URL.
    QUrl url(database_.urlText());
    url.setUserName(roles_[std::size_t(server)]);
    // While a killed server was down, any outgoing connection on the machine may have taken
    // one of its ports as its own local port (they lie in the ephemeral range): such a
    // connection is short, so the start is tried again for a while, as systemd would.
    const QDeadlineTimer patience(portBusyPatienceMs);
    for (;;) {
        if (process.start(url.toString(), health, ports_[std::size_t(server)])) {
            return {};
        }
        // "em uso" is Portuguese for "in use". The deadline is checked after a failed attempt, so
        // at least one is made.
        if (!process.failure().contains(QStringLiteral("em uso")) || patience.hasExpired()) {
            return process.failure();
        }
        QThread::msleep(200);
    }
}
