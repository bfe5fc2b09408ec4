/*
 * Builds a delta packet in which each row is a deletion identified by its flight key.
 */
#include "flightdeletion.h"

ds::DataPacket flightDeletionDelta(const QList<QList<ds::Variant>>& keys) {
    using ds::FieldType;
    ds::DataPacket delta{{{"CDFILIAL", FieldType::String, 4},
                          {"CDCIA", FieldType::String, 4},
                          {"NRPROGSERV", FieldType::String, 10},
                          {"NRVOO", FieldType::String, 5},
                          {"CDTRECHO", FieldType::String, 4},
                          {"DTDECOLVOO", FieldType::DateTime, 0}},
                         {},
                         true};
    for (const QList<ds::Variant>& key : keys) {
        // The same key fills both value lists of the row, so it must give its six values in the
        // column order above.
        delta.rows.append({ds::RowState::Deleted, key, key});
    }
    return delta;
}
