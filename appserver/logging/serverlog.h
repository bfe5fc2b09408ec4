#pragma once
// How the server writes its log: one line per message on stderr, laid out by Qt's message
// pattern (QT_MESSAGE_PATTERN; by default "category: message"). When stderr is the
// journal's stream (JOURNAL_STREAM, set by systemd, names its device and inode) every line
// starts with its priority as sd-daemon(3) writes it, "<N>", and journald files it under
// that level: `journalctl -p warning` finds the warnings. Elsewhere (a terminal, a file)
// lines have no prefix.
//
// Priorities: critical 3, warnings 4, audit records 5 (notice), the server's other news
// 6 (info), the lines per connection and per call 7 (debug). journald's rate limit counts
// warnings apart, notice and info together, and debug apart, so neither a busy call log
// nor a flood of bad connections ever costs a warning or an audit record.
//
// Qt's own messages (any category outside mac.*) are written under mac.appserver in
// Portuguese (qtmessages.h).
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace appserver::logging {

int journalPriority(QtMsgType type, const char* category);
// What is written for one message, each line with its prefix when `journal`, the last
// newline included.
QByteArray logLines(QtMsgType type, const QMessageLogContext& context, const QString& message,
                    bool journal);
// Whether stderr is the stream JOURNAL_STREAM ("DEVICE:INODE") names.
bool stderrIsJournal(const QByteArray& journalStream);
// Installs the message handler; true when stderr is the journal's stream.
bool installServerLog();
// "<N>" for a line the server writes to stderr itself once the log is installed on the
// journal's stream; empty otherwise.
QString priorityPrefix(int priority);

} // namespace appserver::logging
