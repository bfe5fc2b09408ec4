/*
 * Builds a delta with the six key fields and one deleted row per key, in the given order.
 */
#include "flightdeletion.h"

wire::DataPacket flightDeletionDelta(const QList<QList<wire::Variant>>& keys) {
    using wire::FieldType;
    wire::DataPacket delta{{{"CDFILIAL", FieldType::String, 4},
                            {"CDCIA", FieldType::String, 4},
                            {"NRPROGSERV", FieldType::String, 10},
                            {"NRVOO", FieldType::String, 5},
                            {"CDTRECHO", FieldType::String, 4},
                            {"DTDECOLVOO", FieldType::DateTime, 0}},
                           {},
                           true};
    for (const QList<wire::Variant>& key : keys) {
        // The key serves as both current and original values, so it must hold six values in field
        // order.
        delta.rows.append({wire::RowState::Deleted, key, key});
    }
    return delta;
}
