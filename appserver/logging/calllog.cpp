#include "logging/calllog.h"

namespace appserver::logging {

// Its lines are debug lines, off unless a rule turns them on (serverlog.h).
Q_LOGGING_CATEGORY(lcCalls, "mac.appserver.calls", QtInfoMsg)
Q_LOGGING_CATEGORY(lcServer, "mac.appserver", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAudit, "mac.appserver.audit", QtInfoMsg)
Q_LOGGING_CATEGORY(lcConnections, "mac.appserver.connections", QtDebugMsg)

} // namespace appserver::logging
