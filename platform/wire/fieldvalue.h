#pragma once
// Which values and packet columns a declared field takes (internal to the data layer).
#include "wire/datapacket.h"

namespace ds {

// The value as a field of that type holds it (integers widen to float); null fits every
// field. ds::Error naming the field otherwise.
Variant FitValue(Variant value, FieldType type, const QString& fieldName);
// The value is already as a field of that type holds it: FitValue gives it back unchanged.
bool IsFitted(const Variant& value, FieldType type);
// A packet column of type `column` can fill a declared field of type `declared`.
bool AcceptsColumn(FieldType declared, FieldType column);

} // namespace ds
