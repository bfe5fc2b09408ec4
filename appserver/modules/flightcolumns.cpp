#include "modules/flightcolumns.h"

#include "storage/storeddatetime.h"

#include <QStringList>

namespace appserver::modules {

using storage::fromStored;
using storage::HotRead;

const QList<FlightColumn>& flightColumns() {
    using T = ds::FieldType;
    static const QList<FlightColumn> columns{
        {{"NMCIA", T::String, 50}, "C.NMCIA"},
        {{"NRVOO", T::String, 5}, "V.NRVOO"},
        {{"CDBASEORI", T::String, 4}, "V.CDBASEORI"},
        {{"CDBASEDES", T::String, 4}, "V.CDBASEDES"},
        {{"SGBASEDES", T::String, 5}, "BD.SGBASE"},
        {{"SGBASEORI", T::String, 5}, "BO.SGBASE"},
        {{"DTDECOLVOO", T::DateTime, 0}, "V.DTDECOLVOO"},
        {{"VRPEROCUPACAO", T::Float, 0}, "V.VRPEROCUPACAO"},
        {{"QTDIASPROD", T::Float, 0}, "V.QTDIASPROD"},
        {{"CDFILIAL", T::String, 4}, "V.CDFILIAL"},
        {{"SGCIA", T::String, 5}, "C.SGCIA"},
        {{"NRPROGSERV", T::String, 10}, "V.NRPROGSERV"},
        {{"CDCIA", T::String, 4}, "P.CDCIA"},
        {{"CDTRECHO", T::String, 4}, "V.CDTRECHO"},
    };
    return columns;
}

QString flightSelectList() {
    QStringList sources;
    for (const FlightColumn& column : flightColumns()) {
        sources.append(column.source);
    }
    return sources.join(QStringLiteral(", "));
}

QList<ds::FieldDesc> flightFields() {
    QList<ds::FieldDesc> fields;
    for (const FlightColumn& column : flightColumns()) {
        fields.append(column.field);
    }
    return fields;
}

ds::PacketRow readFlightRow(const HotRead& query, ds::RecentTexts& recent) {
    ds::PacketRow row;
    const QList<FlightColumn>& columns = flightColumns();
    row.values.reserve(columns.size());
    for (qsizetype c = 0; c < columns.size(); ++c) {
        switch (columns.at(c).field.type) {
        case ds::FieldType::DateTime:
            row.values.append(fromStored(query.text(int(c))));
            break;
        case ds::FieldType::Float:
            row.values.append(query.number(int(c)));
            break;
        default:
            row.values.append(query.text(int(c), recent));
            break;
        }
    }
    return row;
}

} // namespace appserver::modules
