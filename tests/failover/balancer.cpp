/*
 * Runs a private haproxy for a test. Starting it writes a global section and the caller's
 * configuration into a temporary directory, has haproxy check both, then launches it and polls its
 * statistics socket until it answers. Commands, server figures and status waits then go through
 * that socket, with a new connection for each command, so they need a successful start first. A
 * failed start leaves its explanation, with haproxy's own output where there is any, in failure_.
 */
#include "balancer.h"

#include "serverprocess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

// Applied to the configuration check and to the startup separately, so a failing start can take
// about twice as long.
constexpr int startTimeoutMs = 10000;
constexpr int pollMs = 20;

// Used both in the configuration and when connecting, so the two cannot drift apart. A Unix socket
// address holds only about a hundred characters, which limits how deep the directory may lie.
QString socketPath(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("stats.sock"));
}

// The test's own global section: nothing of a system installation (no chroot, user or
// daemon mode), the log on stderr, the statistics socket for the test alone.
QString globalSection(const QTemporaryDir& dir) {
    // Admin level lets commands change the state of servers as well as read it, and mode 600 keeps
    // the socket to the user running the test.
    return QStringLiteral("global\n"
                          "    log stderr format short local0 info\n"
                          "    stats socket %1 mode 600 level admin\n")
        .arg(socketPath(dir));
}

bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    // The count is compared in UTF-8 bytes, as an accented character takes more than one. The file
    // closes on return, before haproxy reads it.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

QString Balancer::program() {
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("haproxy"));
    // An ordinary user's PATH often lacks /usr/sbin, where haproxy is commonly installed. The
    // result is empty if neither search finds it.
    return onPath.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("haproxy"),
                                                             {QStringLiteral("/usr/sbin")})
                            : onPath;
}

Balancer::~Balancer() {
    if (process_.state() != QProcess::NotRunning) {
        // haproxy gets five seconds to end on its own before it is killed; the last wait collects
        // the process before its QProcess is destroyed.
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
}

bool Balancer::start(const QString& config) {
    const QString global = dir_.filePath(QStringLiteral("global.cfg"));
    const QString mac = dir_.filePath(QStringLiteral("mac.cfg"));
    if (!writeFile(global, globalSection(dir_)) || !writeFile(mac, config)) {
        failure_ = QStringLiteral("cannot write the configuration in ") + dir_.path();
        return false;
    }
    const QStringList files{QStringLiteral("-f"), global, QStringLiteral("-f"), mac};
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    // With -c haproxy only parses the files and reports through its exit code, so a mistake shows
    // up with its messages instead of as a startup timeout.
    check.start(program(), QStringList{QStringLiteral("-c")} + files);
    if (!check.waitForFinished(startTimeoutMs) || check.exitCode() != 0) {
        failure_ = QStringLiteral("haproxy -c refused the configuration:\n") +
                   QString::fromUtf8(check.readAll()) + config;
        return false;
    }
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file because nobody drains a pipe during the test, and log() can read it at
    // any moment.
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("haproxy.log")));
    endWithThisProcess(process_);
    // -db keeps haproxy in the foreground, so process_ stays the real server and not a launcher
    // that exits at once.
    process_.start(program(), QStringList{QStringLiteral("-db")} + files);
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
        // A running process is not enough, since the socket may not be open yet; a reply
        // containing "Pid:" shows that it answers commands.
        if (command("show info\n").contains("Pid:")) {
            return true;
        }
        // Serves as the pause between polls, but returns early if haproxy exits and lets QProcess
        // notice that without an event loop.
        process_.waitForFinished(pollMs);
    }
    failure_ = QStringLiteral("haproxy did not start:\n") + log();
    return false;
}

// The line must bring its own newline. An empty result can mean that no connection was made within
// a second.
QByteArray Balancer::command(const QByteArray& line) {
    QLocalSocket socket;
    socket.connectToServer(socketPath(dir_));
    if (!socket.waitForConnected(1000)) {
        return {};
    }
    socket.write(line);
    QByteArray answer;
    // The socket closes after one command's answer.
    while (socket.waitForReadyRead(2000)) {
        answer += socket.readAll();
    }
    return answer + socket.readAll();
}

QList<BackendServer> Balancer::servers(const QString& backend) {
    const QList<QByteArray> lines = command("show stat\n").split('\n');
    // Splitting an empty answer still gives one empty line, so a failed command is caught here and
    // yields no servers.
    if (lines.isEmpty() || !lines.first().startsWith("# ")) {
        return {};
    }
    // Dropping the leading "# " leaves "pxname" as the first column name. Columns are then found
    // by name, so their order does not matter.
    const QList<QByteArray> header = lines.first().mid(2).split(',');
    const auto column = [&](const char* name) { return header.indexOf(name); };
    const qsizetype proxy = column("pxname"), server = column("svname"), status = column("status"),
                    scur = column("scur"), stot = column("stot"), wredis = column("wredis");
    QList<BackendServer> found;
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> fields = line.split(',');
        // The size test comes first because the blank lines ending the answer have too few fields
        // to index. The BACKEND row sums up the whole backend and is no server.
        if (fields.size() < header.size() || fields[proxy] != backend.toUtf8() ||
            fields[server] == "BACKEND") {
            continue;
        }
        found.append({QString::fromUtf8(fields[server]), QString::fromUtf8(fields[status]),
                      fields[scur].toLongLong(), fields[stot].toLongLong(),
                      fields[wredis].toLongLong()});
    }
    return found;
}

bool Balancer::waitForStatus(const QString& backend, const QString& server, const QString& status,
                             int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // The status is read at least once, even with a timeout of zero.
    do {
        for (const BackendServer& s : servers(backend)) {
            // The status must match in full: haproxy reports a server in transition as, for
            // example, "UP 1/3", which does not count as "UP".
            if (s.name == server && s.status == status) {
                return true;
            }
        }
        QThread::msleep(pollMs);
    } while (!deadline.hasExpired());
    return false;
}

// Reads the file afresh on each call, giving what haproxy has written so far, or an empty string
// if it cannot be opened.
QString Balancer::log() const {
    QFile file(dir_.filePath(QStringLiteral("haproxy.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
