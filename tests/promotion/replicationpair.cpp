/*
 * Runs a primary and a standby PostgreSQL cluster through the server's own command line tools and
 * swaps their roles on demand. Two nodes keep their ports for the life of the object, while
 * primary_ says which one currently leads; the other is always 1 - primary_. start() must succeed
 * before anything else is asked of the pair, and a round then goes killPrimary, promoteStandby,
 * rebuildStandby. Checks and settings go through one Qt connection that primaryDb() points at the
 * current primary. Steps that can fail mostly return an empty string or the reason, and waiting is
 * done by polling against a deadline.
 */
#include "replicationpair.h"

#include "documentedbalancer.h"
#include "failoverrig.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Longer than the 60 s pg_ctl is given to start a server, so pg_ctl reports its own timeout before
// it is killed here.
constexpr int toolTimeoutMs = 120000;
constexpr int standbyTimeoutMs = 60000;
constexpr int pollMs = 20;
// One connection name serves both the setup connection in start() and db_, so the first must be
// removed before the second is added.
const QString checkConnection = QStringLiteral("replication-pair-check");
const QString owner = QStringLiteral("postgres");

// Debian's packages keep the server tools in a folder per version, outside PATH. PATH wins;
// otherwise the first version folder holding the tool does. An empty result means not found, which
// missing() turns into a reason.
QString tool(const QString& name) {
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty()) {
        return onPath;
    }
    const QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& version : versions) {
        const QString candidate =
            QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(version, name);
        if (QFileInfo(candidate).isExecutable()) {
            return candidate;
        }
    }
    return {};
}

// Runs a server tool as the clusters' owner; "" or what it said when it failed.
QString runTool(const QString& name, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // As root the tool runs as the postgres user, so the files it creates belong to that user as
    // well. Otherwise the clusters simply belong to whoever runs the test.
    if (geteuid() == 0) {
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), owner, QStringLiteral("--"), tool(name)} +
                          arguments);
    } else {
        process.start(tool(name), arguments);
    }
    // Covers a tool that did not start, ran too long, crashed or returned an error. The kill
    // matters only for the one still running, and the second wait reaps it before its output is
    // read.
    if (!process.waitForFinished(toolTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return name + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
    }
    return {};
}

bool portAnswers(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

// The settings of the page, with its example address moved to loopback.
QString documentedSettings(QString* failure) {
    // On failure the text is empty and the reason is in *failure; start() goes by the empty text.
    const DocumentedBlock block =
        documentedBlock(QStringLiteral(MAC_OPERATIONS_PAGE), QStringLiteral("postgresql"),
                        {{QStringLiteral("listen_addresses = '*'"),
                          QStringLiteral("listen_addresses = '127.0.0.1'")}});
    *failure = block.failure;
    return block.text;
}

} // namespace

QString ReplicationPair::missing() {
    for (const char* name : {"initdb", "pg_ctl", "pg_basebackup"}) {
        if (tool(QString::fromLatin1(name)).isEmpty()) {
            return QStringLiteral("%1 is not installed (scripts/setup installs PostgreSQL)")
                .arg(QString::fromLatin1(name));
        }
    }
    return {};
}

ReplicationPair::ReplicationPair(Commit commit)
    : commit_(commit), dir_(QDir::tempPath() + QStringLiteral("/mac-pg-promotion.XXXXXX")) {
    // QTemporaryDir creates its folder for the owner alone. The postgres user must be able to
    // enter it, and when run as root it is also given the folder, to create the node folders
    // inside.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
    if (geteuid() == 0) {
        if (const passwd* user = getpwnam("postgres")) {
            if (chown(qPrintable(dir_.path()), user->pw_uid, user->pw_gid) != 0) {
                qWarning("cannot give %s to postgres", qPrintable(dir_.path()));
            }
        }
    }
    // Both ports are chosen before any server runs, so url() can name both hosts from the start.
    for (Node& node : nodes_) {
        node.port = freeLoopbackPort();
    }
}

ReplicationPair::~ReplicationPair() {
    dropHeldSender();
    // Qt wants no handle left on a connection when it is removed, so db_ is emptied first.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(checkConnection);
    for (Node& node : nodes_) {
        // Servers must be down before dir_, destroyed after this body, deletes their files. An
        // immediate stop skips the shutdown checkpoint, which is no loss for data about to be
        // deleted.
        if (node.running) {
            runTool(QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), node.data, QStringLiteral("-m"),
                     QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
        }
    }
}

// A stopped process takes no signal but SIGKILL: left stopped, it would also keep its
// cluster from stopping.
void ReplicationPair::dropHeldSender() {
    // Zero means that no sender is held. Resetting it makes a second call harmless, such as the
    // destructor's after killPrimary().
    if (heldSender_ > 0) {
        ::kill(heldSender_, SIGKILL);
        heldSender_ = 0;
    }
}

QString ReplicationPair::nodeFolder(int index) const {
    return dir_.filePath(QStringLiteral("node%1").arg(index));
}

QString ReplicationPair::url() const {
    // The hosts keep this order whoever leads: libpq passes over a host that only accepts reads
    // and tries the next.
    return QStringLiteral("postgresql://postgres@127.0.0.1:%1,127.0.0.1:%2/mac"
                          "?target_session_attrs=read-write&connect_timeout=2")
        .arg(nodes_[0].port)
        .arg(nodes_[1].port);
}

QString ReplicationPair::startNode(Node& node) {
    const QString folder = QFileInfo(node.data).path();
    // The socket goes into the node's own folder, away from the system's default place. fsync=off
    // speeds the tests up and does not weaken them: a killed process leaves its written data with
    // the kernel, and only a crash of the machine itself would lose it.
    const QString options = QStringLiteral("-p %1 -c unix_socket_directories=%2 -c fsync=off")
                                .arg(node.port)
                                .arg(folder);
    const QString failure = runTool(
        QStringLiteral("pg_ctl"), {QStringLiteral("-D"), node.data, QStringLiteral("-l"),
                                   folder + QStringLiteral("/server-%1.log").arg(node.generation),
                                   QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                                   QStringLiteral("-o"), options, QStringLiteral("start")});
    // The destructor stops only nodes marked here, so one that failed to start is left alone.
    node.running = failure.isEmpty();
    return failure;
}

QString ReplicationPair::takeStandby(Node& node, const Node& from) {
    // The node's place in the array is found by address, as a Node does not hold its own number.
    const int index = &node == &nodes_[0] ? 0 : 1;
    // pg_basebackup needs an empty target, so each rebuild gets a new folder and leaves the lost
    // cluster's behind. Node 0 starts in node0/data-1; after its first loss it becomes generation
    // 2 in node0/data-2, on the same port.
    ++node.generation;
    node.data = nodeFolder(index) + QStringLiteral("/data-%1").arg(node.generation);
    if (const QString failure =
            runTool(QStringLiteral("mkdir"), {QStringLiteral("-p"), nodeFolder(index)});
        !failure.isEmpty()) {
        return failure;
    }
    // -R writes the standby marker and the connection to `from` into the copy, so that it starts
    // as a standby. -c fast asks for an immediate checkpoint instead of a spread one, which would
    // delay the copy.
    const QString failure =
        runTool(QStringLiteral("pg_basebackup"),
                {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                 QString::number(from.port), QStringLiteral("-U"), owner, QStringLiteral("-D"),
                 node.data, QStringLiteral("-R"), QStringLiteral("-X"), QStringLiteral("stream"),
                 QStringLiteral("-c"), QStringLiteral("fast")});
    return failure.isEmpty() ? startNode(node) : failure;
}

QString ReplicationPair::start() {
    QString failure;
    const QString settings = documentedSettings(&failure);
    if (settings.isEmpty()) {
        return failure;
    }
    Node& first = nodes_[0];
    first.generation = 1;
    first.data = nodeFolder(0) + QStringLiteral("/data-1");
    failure = runTool(QStringLiteral("initdb"),
                      {QStringLiteral("-D"), first.data, QStringLiteral("-U"), owner,
                       QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                       QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")});
    if (!failure.isEmpty()) {
        return failure;
    }
    // Appended because PostgreSQL takes the last value of a repeated setting, so these win over
    // initdb's. The standby gets them too, as its copy includes the file.
    QFile conf(first.data + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append) || conf.write(settings.toUtf8()) < 0) {
        return QStringLiteral("cannot write ") + conf.fileName();
    }
    // Flushes the settings to disk before the server reads them.
    conf.close();
    if (failure = startNode(first); !failure.isEmpty()) {
        return failure;
    }
    {
        // CREATE DATABASE needs a session in an existing database, here the one named postgres.
        // The block ends the handles before the connection is removed below.
        QSqlDatabase setup = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), checkConnection);
        setup.setHostName(QStringLiteral("127.0.0.1"));
        setup.setPort(first.port);
        setup.setUserName(owner);
        setup.setDatabaseName(owner);
        QSqlQuery create(setup);
        if (!setup.open() || !create.exec(QStringLiteral("CREATE DATABASE mac"))) {
            return QStringLiteral("cannot create the database: ") + setup.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(checkConnection);
    if (failure = takeStandby(nodes_[1], first); !failure.isEmpty()) {
        return failure;
    }
    // The commit wait is set last, once a standby exists. It is written into the primary's data
    // folder after the copy was taken, so the standby does not carry it and can commit alone after
    // a promotion.
    return setUsualCommitWait();
}

QSqlDatabase& ReplicationPair::primaryDb() {
    const quint16 port = nodes_[std::size_t(primary_)].port;
    if (!db_.isValid()) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), checkConnection);
        db_.setHostName(QStringLiteral("127.0.0.1"));
        db_.setUserName(owner);
        db_.setDatabaseName(QStringLiteral("mac"));
    }
    // A change of primary_ shows as a different port and leads to a new session. If opening fails,
    // the closed handle is returned and the caller's query fails, which the polling loops take as
    // "not yet".
    if (db_.port() != port || !db_.isOpen()) {
        db_.close();
        db_.setPort(port);
        db_.open();
    }
    return db_;
}

QString ReplicationPair::onPrimary(const QString& statement) {
    QSqlQuery query(primaryDb());
    return query.exec(statement) ? QString()
                                 : statement + QStringLiteral(": ") + query.lastError().text();
}

// Until the primary sees its standby stream, and as a synchronous one when asked.
QString ReplicationPair::waitForStandby(bool synchronous) {
    const QDeadlineTimer deadline(standbyTimeoutMs);
    while (!deadline.hasExpired()) {
        // A failed query or a missing row counts as not ready and is tried again. The state must
        // match in both directions: asked for asynchronous, a standby still shown as "sync" keeps
        // the loop waiting until the reloaded setting has taken effect.
        QSqlQuery state(primaryDb());
        if (state.exec(QStringLiteral("SELECT sync_state FROM pg_stat_replication"
                                      " WHERE state = 'streaming'")) &&
            state.next() && (state.value(0).toString() == QLatin1String("sync")) == synchronous) {
            return {};
        }
        QThread::msleep(pollMs);
    }
    return QStringLiteral("the standby does not stream (%1)")
        .arg(synchronous ? QStringLiteral("sync") : QStringLiteral("async"));
}

QString ReplicationPair::setCommitWait(CommitWait wait) {
    // The documented step: once the standby streams, the primary waits for it ("*").
    const QString names = wait == CommitWait::AbsentStandby ? QStringLiteral("ninguem")
                          : wait == CommitWait::Standby     ? QStringLiteral("*")
                                                            : QString();
    if (const QString failure = onPrimary(
            QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = '%1'").arg(names));
        !failure.isEmpty()) {
        return failure;
    }
    // ALTER SYSTEM only writes the setting down; the reload makes the running server take it up.
    if (const QString failure = onPrimary(QStringLiteral("SELECT pg_reload_conf()"));
        !failure.isEmpty()) {
        return failure;
    }
    // With AbsentStandby no standby bears the listed name: the real one streams as "async" while
    // commits wait. Only Standby therefore expects "sync".
    return waitForStandby(wait == CommitWait::Standby);
}

QString ReplicationPair::setUsualCommitWait() {
    return setCommitWait(commit_ == Commit::Synchronous ? CommitWait::Standby
                                                        : CommitWait::Nothing);
}

bool ReplicationPair::holdStandbyBack() {
    QSqlQuery sender(primaryDb());
    if (!sender.exec(QStringLiteral("SELECT pid FROM pg_stat_replication")) || !sender.next()) {
        return false;
    }
    const pid_t pid = pid_t(sender.value(0).toLongLong());
    // An unreadable number becomes 0, and kill() with 0 would stop the test's own process group.
    if (pid <= 0 || ::kill(pid, SIGSTOP) != 0) {
        return false;
    }
    // Remembered only once it is really stopped, so that killPrimary() or the destructor can end
    // it.
    heldSender_ = pid;
    return true;
}

bool ReplicationPair::killPrimary() {
    Node& node = nodes_[std::size_t(primary_)];
    QFile pidFile(node.data + QStringLiteral("/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly)) {
        return false;
    }
    // The first line of postmaster.pid is the postmaster's process number. As above, 0 must not
    // reach kill().
    const pid_t pid = pid_t(pidFile.readLine().trimmed().toLongLong());
    if (pid <= 0 || ::kill(pid, SIGKILL) != 0) {
        return false;
    }
    // Only after the postmaster is gone: while it lived, the standby could reconnect through a new
    // sender and receive the changes held back.
    dropHeldSender();
    node.running = false;
    db_.close();
    // Its listening socket dies with it: from now on nothing connects there.
    const QDeadlineTimer deadline(5000);
    while (portAnswers(node.port)) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(pollMs);
    }
    return true;
}

QString ReplicationPair::promoteStandby() {
    const int standby = 1 - primary_;
    // pg_ctl's own wait looks only every 100 ms: the promotion is watched here instead.
    if (const QString failure = runTool(QStringLiteral("pg_ctl"),
                                        {QStringLiteral("-D"), nodes_[std::size_t(standby)].data,
                                         QStringLiteral("-W"), QStringLiteral("promote")});
        !failure.isEmpty()) {
        return failure;
    }
    // Switched before the polling, so that primaryDb() below asks the promoted node and not the
    // lost one.
    primary_ = standby;
    const QDeadlineTimer deadline(standbyTimeoutMs);
    while (!deadline.hasExpired()) {
        QSqlQuery recovery(primaryDb());
        if (recovery.exec(QStringLiteral("SELECT pg_is_in_recovery()")) && recovery.next() &&
            !recovery.value(0).toBool()) {
            return {};
        }
        // A short pause, because the caller times the promotion and a coarser one would show in
        // its figures.
        QThread::msleep(1);
    }
    return QStringLiteral("the promoted server is still a standby");
}

QString ReplicationPair::rebuildStandby() {
    const int lost = 1 - primary_;
    if (const QString failure =
            takeStandby(nodes_[std::size_t(lost)], nodes_[std::size_t(primary_)]);
        !failure.isEmpty()) {
        return failure;
    }
    // Set anew on each new primary, since the promoted node was copied without it.
    return setUsualCommitWait();
}
