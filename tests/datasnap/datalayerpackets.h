#pragma once
// Small packets and data sets shared by the data-layer tests.
#include "datasnap/clientdataset.h"
#include "wire/datapacket.h"

#include <QStringList>

namespace dstest {

// A packet with one string column NAME, one row per name.
inline ds::DataPacket namesPacket(const QStringList& names) {
    ds::DataPacket packet;
    packet.fields = {{QStringLiteral("NAME"), ds::FieldType::String, 10}};
    for (const QString& name : names) {
        packet.rows.append(ds::PacketRow{ds::RowState::Unmodified, {name}, {}});
    }
    return packet;
}

inline void declareName(ds::TDataSet& set) {
    set.DeclareFields({ds::FieldDef{QStringLiteral("NAME"), ds::FieldType::String, 10}});
}

// The visible rows' NAME values joined by commas.
inline QString names(const ds::TDataSet& set) {
    QStringList result;
    for (int row = 0; row < set.RecordCount(); ++row) {
        result.append(set.ValueAt(row, 0).toString());
    }
    return result.join(QLatin1Char(','));
}

} // namespace dstest
