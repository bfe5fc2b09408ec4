#pragma once
// Log categories of the server. Calls are logged by method and duration only: argument
// values may be anyone's data and never reach the log. The audit category has one line
// per recorded change (audittrail.h).
#include <QLoggingCategory>

namespace appserver {

Q_DECLARE_LOGGING_CATEGORY(lcCalls)
Q_DECLARE_LOGGING_CATEGORY(lcServer)
Q_DECLARE_LOGGING_CATEGORY(lcAudit)

} // namespace appserver
