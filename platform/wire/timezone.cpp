/*
 * Points an unset TZ at the zone file; an empty TZ counts as set.
 */
#include "wire/timezone.h"

#include <QByteArray>
#include <QtGlobal>

namespace ds {

void LoadTimeZoneOnce() {
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    }
}

} // namespace ds
