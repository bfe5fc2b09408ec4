#pragma once
// Which values and packet columns a declared field takes (internal to the data layer).
#include "wire/datapacket.h"

namespace wire {

// The value as a field of that type holds it (integers widen to float); null fits every
// field. wire::Error naming the field otherwise.
Variant FitValue(Variant value, FieldType type, const QString& fieldName);
// The value type a field of that type holds.
constexpr Variant::Type ValueTypeOf(FieldType type) {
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
// The value is already as a field of that type holds it: FitValue gives it back unchanged.
inline bool IsFitted(const Variant& value, FieldType type) {
    return value.isNull() || value.type() == ValueTypeOf(type);
}
// A packet column of type `column` can fill a declared field of type `declared`.
bool AcceptsColumn(FieldType declared, FieldType column);

} // namespace wire
