/*
 * Finds a field's position by its name and gives each field type the Portuguese word used in
 * messages.
 */
#include "wire/datapacket.h"

namespace wire {

int DataPacket::indexOf(const QString& name) const {
    // When two names differ only in case, the lower position is the one returned.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString FieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::String:
        return QStringLiteral("texto");
    case FieldType::Integer:
        return QStringLiteral("inteiro");
    case FieldType::Float:
        return QStringLiteral("real");
    case FieldType::DateTime:
        return QStringLiteral("data e hora");
    case FieldType::Boolean:
        return QStringLiteral("lógico");
    case FieldType::Bytes:
        return QStringLiteral("binário");
    }
    return {};
}

} // namespace wire
