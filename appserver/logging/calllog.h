#pragma once
// Log categories of the server. Calls are logged by method and duration only: argument
// values may be anyone's data and never reach the log. The call log is a debug line per
// call, off unless QT_LOGGING_RULES turns it on (mac.appserver.calls=true): at a few
// hundred calls a second it would fill the journal's allowance. The audit category has one line
// per recorded change (audittrail.h).
#include <QLoggingCategory>

namespace appserver::logging {

Q_DECLARE_LOGGING_CATEGORY(lcCalls)
Q_DECLARE_LOGGING_CATEGORY(lcServer)
Q_DECLARE_LOGGING_CATEGORY(lcAudit)
// A line per connection closed or refused by the server and why: debug lines, written by
// default, which a flood of bad connections can only make journald drop among themselves.
Q_DECLARE_LOGGING_CATEGORY(lcConnections)

} // namespace appserver::logging
