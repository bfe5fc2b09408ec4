/*
 * Decides whether a value or column fits a declared field.
 */
#include "wire/fieldvalue.h"

namespace wire {

Variant FitValue(Variant value, FieldType type, const QString& fieldName) {
    if (IsFitted(value, type)) {
        return value;
    }
    // Widening goes one way: Integer 3 becomes 3.0 in a Float field, but a Float is refused by an
    // Integer field.
    if (type == FieldType::Float && value.type() == Variant::Type::Integer) {
        return Variant(value.toFloat());
    }
    throw Error(QStringLiteral("O campo '%1' é do tipo %2 e não aceita um valor do tipo %3.")
                    .arg(fieldName, FieldTypeName(type), Variant::TypeName(value.type())));
}

bool AcceptsColumn(FieldType declared, FieldType column) {
    return declared == column || (declared == FieldType::Float && column == FieldType::Integer);
}

} // namespace wire
