/*
 * Finds a direct child of this process by walking the numeric entries of /proc and matching first
 * the parent pid, then the executable's file name.
 */
#include "childprocess.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// The parent's pid in /proc/PID/stat: the field after the state, past the parenthesised
// name (which may hold blanks).
pid_t parentOf(const QString& pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray text = stat.readAll();
    // For "42 (my app) S 7 42" the cut after the last bracket leaves "S 7 42", so field 1 is the
    // parent, 7.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields.at(1).toInt()) : 0;
}

} // namespace

pid_t onlyChildNamed(const QString& name) {
    pid_t found = 0;
    int count = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = pid_t(entry.toInt(&numeric));
        if (!numeric || parentOf(entry) != ::getpid()) {
            continue;
        }
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry));
        // The leading slash makes the whole file name match, not just its ending.
        if (exe.endsWith(QLatin1Char('/') + name)) {
            found = pid;
            ++count;
        }
    }
    return count == 1 ? found : 0;
}
