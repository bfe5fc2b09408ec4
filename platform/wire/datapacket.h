#pragma once
// A data packet: a table of named, typed fields and its rows, as the application server
// sends it and a client data set holds it. A delta packet carries changed rows only,
// each with its state and, for modified and deleted rows, the values before the change.
#include "wire/export.h"
#include "wire/variant.h"

#include <QList>
#include <QString>

namespace wire {

enum class FieldType { String, Integer, Float, DateTime, Boolean, Bytes };

struct FieldDesc {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    bool operator==(const FieldDesc&) const = default;
};

enum class RowState { Unmodified, Inserted, Modified, Deleted };

struct PacketRow {
    RowState state = RowState::Unmodified;
    QList<Variant> values{};
    QList<Variant> original{}; // Modified and Deleted rows: the values before the change
    bool operator==(const PacketRow&) const = default;
};

struct WIRE_EXPORT DataPacket {
    QList<FieldDesc> fields{};
    QList<PacketRow> rows{};
    bool delta = false;

    // Field names compare case-insensitively, as the databases behind them do; -1 if absent.
    int indexOf(const QString& name) const;
    bool operator==(const DataPacket&) const = default;
};

// The Portuguese name of a field type, for messages.
WIRE_EXPORT QString FieldTypeName(FieldType type);

} // namespace wire
