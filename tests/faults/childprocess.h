#pragma once
// The process id of this test's one running child with the given executable name, for
// the signals ServerProcess does not send (SIGSTOP, SIGCONT); 0 when there is not exactly
// one.
#include <QString>

#include <sys/types.h>

pid_t onlyChildNamed(const QString& name);
