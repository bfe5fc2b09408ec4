#pragma once
// What Qt itself writes to the log (a query on a closed connection, a connection name
// still in use, ...) in the words of this server, in Portuguese: those the server can meet
// by a table of ours, with what varies in them kept; anything else is marked as Qt's, its
// text as Qt wrote it.
#include <QString>

namespace appserver::logging::detail {

QString portugueseQtMessage(const QString& message);

} // namespace appserver::logging::detail
