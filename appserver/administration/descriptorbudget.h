#pragma once
// The file descriptors serving takes, against the process's limit. At start the soft limit
// (RLIMIT_NOFILE) is raised to the hard one, which the administrator sets (LimitNOFILE in
// the systemd unit); settings whose connections could not all have a descriptor are
// refused then, rather than the desks past the limit waiting unanswered later.
#include "administration/serversettings.h"

namespace appserver::administration {

// Beyond the connections: listening sockets, the metrics address and its health probe's
// database, the log, the refused connections still being told why, the one over the hello
// queue that closes the oldest.
inline constexpr qint64 kDescriptorMargin = 64;
// Each worker: its poll set, its wake-up, its database connection (SQLite's file, journal
// and shared memory).
inline constexpr qint64 kDescriptorsPerWorker = 5;

// Greeted connections, those awaiting their hello, the workers and the margin.
qint64 descriptorsNeeded(const ServerSettings& settings);

// When the settings serve desks: raises the soft limit to the hard one and raises
// portuguese::OperatorError when descriptorsNeeded() passes it.
void fitDescriptorLimit(const ServerSettings& settings);

} // namespace appserver::administration
