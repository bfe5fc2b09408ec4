#include "storeddatetime.h"

namespace appserver {

namespace {
const QString storedFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString toStored(const QDateTime& value) {
    return value.toString(storedFormat);
}

QDateTime fromStored(const QString& text) {
    return QDateTime::fromString(text, storedFormat);
}

} // namespace appserver
