/*
 * Gives the process a TZ if it has none; an empty one counts as set.
 */
#include "wire/timezone.h"

#include <QByteArray>
#include <QtGlobal>

namespace wire {

void LoadTimeZoneOnce() {
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    }
}

} // namespace wire
