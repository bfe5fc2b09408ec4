/*
 * Starts this same executable again as a peer process, and reads a process's memory, CPU time and
 * children from /proc. A peer counts as started once it prints its listening line, which also
 * gives the port. The /proc readers return 0 or an empty list when the file cannot be opened.
 */
#include "childprocess.h"

#include "placement.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace bench {

ChildProcess::ChildProcess(const QStringList& arguments, const QStringList& environment) {
    if (!environment.isEmpty()) {
        // setEnvironment replaces the whole environment, so the inherited one is passed along with
        // the additions.
        process_.setEnvironment(QProcess::systemEnvironment() + environment);
    }
    // Runs in the child before exec; the kernel then sends SIGTERM if the starting thread dies
    // without reaching the destructor.
    process_.setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        pinPeer();
    });
    // A peer's failures show on our stderr.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationFilePath(), arguments);
    const QRegularExpression listening(QStringLiteral("listening on [^:]+:(\\d+)"));
    QByteArray output;
    // Output may come in pieces, so it is gathered and searched again after each read. The 120
    // seconds limit each wait, not the whole start.
    while (process_.waitForReadyRead(120000)) {
        output += process_.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            port_ = static_cast<quint16>(match.captured(1).toUInt());
            return;
        }
    }
    throw std::runtime_error("peer did not start: " + arguments.join(u' ').toStdString());
}

ChildProcess::~ChildProcess() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

qint64 residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+)"));
    return rss.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

double cpuMs(qint64 pid, Reaped reaped) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The fields after the command's closing parenthesis; utime and stime are 14 and 15.
    const QByteArray text = stat.readAll();
    // The command may itself hold blanks or parentheses, hence the last one. fields[0] is then
    // field 3, which puts utime, field 14, at fields[11].
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 15) {
        return 0;
    }
    double ticks = fields[11].toDouble() + fields[12].toDouble();
    if (reaped == Reaped::Included) {
        ticks += fields[13].toDouble() + fields[14].toDouble(); // cutime, cstime
    }
    // At 100 ticks a second, 250 ticks make 2500 ms.
    return ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

QList<qint64> childrenOf(qint64 pid) {
    QFile list(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    QList<qint64> children;
    if (!list.open(QIODevice::ReadOnly)) {
        return children;
    }
    for (const QByteArray& child : list.readAll().split(' ')) {
        // A trailing blank leaves an empty piece, which converts to 0 and is skipped.
        if (const qint64 id = child.trimmed().toLongLong(); id > 0) {
            children.append(id);
        }
    }
    return children;
}

} // namespace bench
