#pragma once
// The environment variables that the desk's libraries read by themselves when the
// connection or a field's text first needs them: the connection's timeouts and its wait,
// and the decimal separator. --help lists them with their values, and the host refuses a
// bad value at start, where the library alone would quietly fall back to its default.
#include "portuguese/commandline.h"

#include <QProcessEnvironment>

namespace host {

QList<portuguese::EnvironmentVariable> deskEnvironment();

// Raises host::Error naming the variable, its value and what it takes. A variable that is
// not set, or set empty, is not given.
void checkDeskEnvironment(const QProcessEnvironment& environment);

} // namespace host
