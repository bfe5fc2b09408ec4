#pragma once
// Log categories of the server. Calls are logged by method and duration only: argument
// values may be anyone's data and never reach the log.
#include <QLoggingCategory>

namespace appserver {

Q_DECLARE_LOGGING_CATEGORY(lcCalls)
Q_DECLARE_LOGGING_CATEGORY(lcServer)

} // namespace appserver
