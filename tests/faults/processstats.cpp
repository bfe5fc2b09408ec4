#include "processstats.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

// User and system clock ticks so far: the 12th and 13th fields after the state.
qint64 cpuTicks(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

qint64 residentKb(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // readAll: a /proc file reports size 0, so atEnd() holds from the start.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return 0;
}

bool waitUntilIdle(pid_t pid, int quietMs, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    qint64 last = cpuTicks(pid);
    QDeadlineTimer quiet(quietMs);
    while (!deadline.hasExpired()) {
        QThread::msleep(50);
        const qint64 now = cpuTicks(pid);
        if (now != last) {
            last = now;
            quiet = QDeadlineTimer(quietMs);
        } else if (quiet.hasExpired()) {
            return true;
        }
    }
    return false;
}
