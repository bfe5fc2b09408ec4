#pragma once
// How a typed code (a branch, a programme number) is brought to its width, the same where
// the desk's screen fills it in and where the server reads one from its command line: zeros
// on the left of a shorter code ("123" at width 10 is "0000000123"); an empty code, or one
// at width or longer, stays as it is.
#include "wire/export.h"

#include <QString>

namespace wire {

WIRE_EXPORT QString ZeroPadded(const QString& code, int width);

} // namespace wire
