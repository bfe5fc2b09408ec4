/*
 * Formats every Qt log message and writes it to stderr, with a priority before each line when
 * stderr is the journal's stream. installServerLog decides that once and installs writeToStderr,
 * which hands each message to logLines; there the category is settled, foreign messages are
 * translated and the priority is added.
 */
#include "logging/serverlog.h"

#include "logging/qtmessages.h"

#include <QList>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace appserver::logging {

using detail::portugueseQtMessage;

namespace {

// Set before the handler is installed and only read afterwards, by the handler and by
// priorityPrefix, which gives an empty text until then.
bool journalMode = false;

void writeToStderr(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray lines = logLines(type, context, message, journalMode);
    // The whole message goes out in one fwrite, which locks the stream for the call, so lines from
    // two threads do not mix.
    std::fwrite(lines.constData(), 1, size_t(lines.size()), stderr);
    std::fflush(stderr);
}

} // namespace

int journalPriority(QtMsgType type, const char* category) {
    switch (type) {
    case QtDebugMsg:
        return 7;
    case QtInfoMsg:
        return category && std::strcmp(category, "mac.appserver.audit") == 0 ? 5 : 6;
    case QtWarningMsg:
        return 4;
    case QtCriticalMsg:
        return 3;
    case QtFatalMsg:
        // Fatal messages leave the switch and take 2, the most urgent level used here.
        break;
    }
    return 2;
}

QByteArray logLines(QtMsgType type, const QMessageLogContext& context, const QString& message,
                    bool journal) {
    // A message from Qt's "default" category is filed under mac.appserver and translated; one from
    // mac.appserver.audit keeps its category and text.
    const bool ours = context.category && std::strncmp(context.category, "mac.", 4) == 0;
    const QMessageLogContext routed(context.file, context.line, context.function,
                                    ours ? context.category : "mac.appserver");
    const QString text =
        qFormatLogMessage(type, routed, ours ? message : portugueseQtMessage(message));
    const QByteArray prefix = journal
                                  ? QByteArrayLiteral("<") +
                                        QByteArray::number(journalPriority(type, routed.category)) +
                                        QByteArrayLiteral(">")
                                  : QByteArray();
    QByteArray lines;
    // Each line needs its own prefix because the journal takes each as a separate entry: a warning
    // "a\nb" becomes "<4>a" and "<4>b".
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        lines += prefix + line.toUtf8() + '\n';
    }
    return lines;
}

bool stderrIsJournal(const QByteArray& journalStream) {
    const QList<QByteArray> parts = journalStream.split(':');
    struct stat status {};
    // An unset variable arrives as an empty text, which splits into one part and so counts as no
    // journal.
    if (parts.size() != 2 || ::fstat(STDERR_FILENO, &status) != 0) {
        return false;
    }
    bool deviceOk = false;
    bool inodeOk = false;
    const qulonglong device = parts[0].toULongLong(&deviceOk);
    const qulonglong inode = parts[1].toULongLong(&inodeOk);
    // A failed conversion yields 0, so the flags are tested as well as the numbers.
    return deviceOk && inodeOk && device == status.st_dev && inode == status.st_ino;
}

bool installServerLog() {
    journalMode = stderrIsJournal(qgetenv("JOURNAL_STREAM"));
    qInstallMessageHandler(writeToStderr);
    return journalMode;
}

QString priorityPrefix(int priority) {
    return journalMode ? QStringLiteral("<%1>").arg(priority) : QString();
}

} // namespace appserver::logging
