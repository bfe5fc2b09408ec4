#pragma once
// Small packets and data sets shared by the data-layer tests.
#include "datasnap/clientdataset.h"
#include "wire/datapacket.h"

#include <QStringList>

namespace dstest {

// A packet with one string column NAME, one row per name.
inline wire::DataPacket namesPacket(const QStringList& names) {
    wire::DataPacket packet;
    packet.fields = {{QStringLiteral("NAME"), wire::FieldType::String, 10}};
    for (const QString& name : names) {
        packet.rows.append(wire::PacketRow{wire::RowState::Unmodified, {name}, {}});
    }
    return packet;
}

inline void declareName(datasnap::TDataSet& set) {
    set.DeclareFields({datasnap::FieldDef{QStringLiteral("NAME"), wire::FieldType::String, 10}});
}

// The visible rows' NAME values joined by commas.
inline QString names(const datasnap::TDataSet& set) {
    QStringList result;
    for (int row = 0; row < set.RecordCount(); ++row) {
        result.append(set.ValueAt(row, 0).toString());
    }
    return result.join(QLatin1Char(','));
}

} // namespace dstest
