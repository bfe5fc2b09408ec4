#pragma once
// The process id of this test's one running child with the given executable name, for
// the signals ServerProcess does not send (SIGSTOP, SIGCONT); 0 when there is not exactly
// one.
#include <QString>
#include <QtGlobal>

#include <sys/types.h>

pid_t onlyChildNamed(const QString& name);

// The process's resident size in KiB (VmRSS), 0 when it cannot be read.
qint64 residentKb(pid_t pid);
// Waits until the process has used no processor time for quietMs, at most timeoutMs;
// false when it was still busy at the end.
bool waitUntilIdle(pid_t pid, int quietMs, int timeoutMs);
