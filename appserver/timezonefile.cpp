/*
 * Points an unset TZ at /etc/localtime; an empty TZ counts as set.
 */
#include "timezonefile.h"

#include <QByteArray>
#include <QtGlobal>

namespace appserver {

void loadTimeZoneOnce() {
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    }
}

} // namespace appserver
