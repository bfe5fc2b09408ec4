#include "wire/fieldvalue.h"

namespace ds {

namespace {

Variant::Type valueType(FieldType type) {
    switch (type) {
    case FieldType::String:
        return Variant::Type::String;
    case FieldType::Integer:
        return Variant::Type::Integer;
    case FieldType::Float:
        return Variant::Type::Float;
    case FieldType::DateTime:
        return Variant::Type::DateTime;
    case FieldType::Boolean:
        return Variant::Type::Boolean;
    case FieldType::Bytes:
        return Variant::Type::Bytes;
    }
    return Variant::Type::Null;
}

} // namespace

bool IsFitted(const Variant& value, FieldType type) {
    return value.isNull() || value.type() == valueType(type);
}

Variant FitValue(Variant value, FieldType type, const QString& fieldName) {
    if (IsFitted(value, type)) {
        return value;
    }
    if (type == FieldType::Float && value.type() == Variant::Type::Integer) {
        return Variant(value.toFloat());
    }
    throw Error(QStringLiteral("O campo '%1' é do tipo %2 e não aceita um valor do tipo %3.")
                    .arg(fieldName, FieldTypeName(type), Variant::TypeName(value.type())));
}

bool AcceptsColumn(FieldType declared, FieldType column) {
    return declared == column || (declared == FieldType::Float && column == FieldType::Integer);
}

} // namespace ds
