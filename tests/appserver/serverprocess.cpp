/*
 * Runs the server binary as a child process and steers it with signals and /proc. start() launches
 * it and reads its standard output until the line that names the port, while standard error goes
 * to a file that log() reads back. suspend() and resume() halt and continue the running process,
 * and stop() ends it and gives its exit code. runServerCommand() is the one-shot form, which waits
 * for the process to exit by itself; both forms build their command line in setServerCommand().
 */
#include "serverprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>

#include <sys/prctl.h>

#include <algorithm>

namespace {
constexpr int startTimeoutMs = 20000;
constexpr int suspendTimeoutMs = 5000;

// The state letter of /proc/PID/task/TID/stat, after the parenthesised command name.
char threadState(const QString& statPath) {
    QFile file(statPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return '?';
    }
    const QByteArray stat = file.readAll();
    // The command name may hold spaces and parentheses itself, so the search goes from the end: in
    // "42 (a) b) S 1" the last ")" is at 8 and the state at 10.
    const qsizetype end = stat.lastIndexOf(')');
    return end >= 0 && end + 2 < stat.size() ? stat.at(end + 2) : '?';
}

bool allThreadsStopped(pid_t pid) {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // An empty list means the process could not be looked at, and all_of would take that for
    // stopped. A thread that ends during the check reads as '?', which also counts as not stopped,
    // so suspend() looks again.
    return !threads.isEmpty() &&
           std::all_of(threads.cbegin(), threads.cend(), [&](const QString& tid) {
               return threadState(tasks + QLatin1Char('/') + tid + QStringLiteral("/stat")) == 'T';
           });
}
// The server's binary, run through the wrapper that MAC_TEST_SERVER_WRAPPER names, if any
// (a command line whose last argument is followed by the server and its arguments).
void setServerCommand(QProcess& process, const QStringList& arguments) {
    QStringList command = QProcess::splitCommand(qEnvironmentVariable("MAC_TEST_SERVER_WRAPPER"));
    command << QStringLiteral(MAC_APPSERVER_BIN) << arguments;
    // With the wrapper "wrap -x" the program is wrap, and -x, the server and its arguments follow;
    // without a wrapper the server itself comes first in the list.
    process.setProgram(command.takeFirst());
    process.setArguments(command);
}
} // namespace

ServerProcess::~ServerProcess() {
    stop();
}

bool ServerProcess::start(const QString& dbUrl, const QStringList& extra, quint16 port) {
    process_.setStandardErrorFile(logPath());
    setServerCommand(
        process_,
        QStringList{"--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--db", dbUrl} + extra);
    endWithThisProcess(process_, descriptorLimit_);
    process_.start();
    static const QRegularExpression line(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\\n"));
    QByteArray out;
    // The timeout bounds each wait for output, not the whole start. Bytes already buffered are
    // still read after a wait has failed.
    while (process_.waitForReadyRead(startTimeoutMs) || process_.bytesAvailable() > 0) {
        out += process_.readAllStandardOutput();
        const auto match = line.match(QString::fromUtf8(out));
        if (match.hasMatch()) {
            port_ = quint16(match.captured(1).toUInt());
            return true;
        }
        if (process_.state() != QProcess::Running) {
            break;
        }
    }
    failure_ = QString::fromUtf8(out) + log();
    return false;
}

int ServerProcess::stop(int signal) {
    if (process_.state() == QProcess::NotRunning) {
        // A server that has already ended gets no signal, but its exit code is still reported.
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    ::kill(pid_t(process_.processId()), signal);
    if (!process_.waitForFinished(10000)) {
        // A server that ignores the signal for ten seconds is killed, and -1 keeps that apart from
        // an exit code of its own.
        process_.kill();
        process_.waitForFinished();
        return -1;
    }
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

bool ServerProcess::suspend() {
    if (process_.state() != QProcess::Running || ::kill(pid(), SIGSTOP) != 0) {
        return false;
    }
    const QDeadlineTimer deadline(suspendTimeoutMs);
    while (!allThreadsStopped(pid())) {
        // Giving up leaves the SIGSTOP in force; resume() undoes it.
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(1);
    }
    return true;
}

bool ServerProcess::resume() {
    return process_.state() == QProcess::Running && ::kill(pid(), SIGCONT) == 0;
}

QString ServerProcess::log() {
    QFile file(logPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString ServerProcess::stateText() {
    if (process_.state() == QProcess::Running) {
        const char state = threadState(QStringLiteral("/proc/%1/stat").arg(pid()));
        return QStringLiteral("running, main thread in state %1").arg(QLatin1Char(state));
    }
    return process_.exitStatus() == QProcess::CrashExit
               ? QStringLiteral("ended by a signal")
               : QStringLiteral("exited with code %1").arg(process_.exitCode());
}

void endWithThisProcess(QProcess& process, rlimit descriptorLimit) {
    // The modifier runs in the child between fork and exec, so it has to be set before start().
    // The limit is copied into it, and a hard limit of 0 means leave the inherited one alone.
    process.setChildProcessModifier([descriptorLimit] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (descriptorLimit.rlim_max != 0) {
            ::setrlimit(RLIMIT_NOFILE, &descriptorLimit);
        }
    });
}

int runServerCommand(const QStringList& arguments, QString* output,
                     const QProcessEnvironment& environment,
                     const std::function<void()>& childSetup) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (childSetup) {
        process.setChildProcessModifier(childSetup);
    }
    process.setProcessChannelMode(QProcess::MergedChannels);
    setServerCommand(process, arguments);
    process.start();
    // This also fails when the program cannot be started; then, as after a timeout, the result is
    // -1 and output stays untouched.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        *output = utf8(process.readAll());
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
