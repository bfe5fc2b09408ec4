/*
 * Turns the compile-time tables of methods and columns into Qt values, and stops the build when a
 * table and its enum disagree.
 */
#include "contract/canprogserv.h"

namespace contract {

// ShapeOf indexes Methods by the enum's value, so a row out of place would answer with another
// method's shape.
static_assert(IsInEnumOrder<Method>(Methods, [](const MethodShape& shape) { return shape.method; }),
              "one shape per method, in the enum's order");
static_assert(AllNamed(FlightColumns) && AllNamed(ClassColumns) && AllNamed(ProgrammeColumns),
              "every column of the enums has its field");

QString NameOf(Method method) {
    return QString::fromLatin1(ShapeOf(method).name);
}

QList<int> ArgumentCounts(Method method) {
    QList<int> counts;
    for (int count : ShapeOf(method).counts) {
        // Drops the -1 filler: GetProgServico's {4, -1} gives just 4, GetVooProgServ gives 0 and
        // 3.
        if (count >= 0) {
            counts.append(count);
        }
    }
    return counts;
}

QList<wire::FieldDesc> FlightFields() {
    return FieldsOf(FlightColumns);
}

QList<wire::FieldDesc> ClassFields() {
    return FieldsOf(ClassColumns);
}

QList<wire::FieldDesc> ProgrammeFields() {
    return FieldsOf(ProgrammeColumns);
}

} // namespace contract
