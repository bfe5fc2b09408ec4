/*
 * Ties each column of the flights list to the SQL expression that supplies it, and turns a result
 * row into packet values. The select list and the row reader share no names, only positions, so a
 * query must place this list first and unchanged for the values to land in their fields.
 */
#include "modules/flightcolumns.h"

#include "storage/storeddatetime.h"

#include "contract/canprogserv.h"

#include <QStringList>

#include <array>
#include <utility>

namespace appserver::modules {

using storage::fromStored;
using storage::HotRead;

namespace {

using contract::FlightColumn;

// Over VOOPROGSERV V, PROGSERV P, COMPANHIA C, BASE BO (origin), BD (destination).
constexpr std::array<std::pair<FlightColumn, const char*>, std::size_t(FlightColumn::Count)>
    sources{{
        {FlightColumn::NMCIA, "C.NMCIA"},
        {FlightColumn::NRVOO, "V.NRVOO"},
        {FlightColumn::CDBASEORI, "V.CDBASEORI"},
        {FlightColumn::CDBASEDES, "V.CDBASEDES"},
        {FlightColumn::SGBASEDES, "BD.SGBASE"},
        {FlightColumn::SGBASEORI, "BO.SGBASE"},
        {FlightColumn::DTDECOLVOO, "V.DTDECOLVOO"},
        {FlightColumn::VRPEROCUPACAO, "V.VRPEROCUPACAO"},
        {FlightColumn::QTDIASPROD, "V.QTDIASPROD"},
        {FlightColumn::CDFILIAL, "V.CDFILIAL"},
        {FlightColumn::SGCIA, "C.SGCIA"},
        {FlightColumn::NRPROGSERV, "V.NRPROGSERV"},
        {FlightColumn::CDCIA, "P.CDCIA"},
        {FlightColumn::CDTRECHO, "V.CDTRECHO"},
    }};
// Without this check, two swapped rows would still compile and change the order of the select
// list, putting values under the wrong fields.
static_assert(contract::IsInEnumOrder<FlightColumn>(sources), "one source per flight column");

} // namespace

QString flightSelectList() {
    QStringList list;
    for (const auto& [column, source] : sources) {
        list.append(QString::fromLatin1(source));
    }
    return list.join(QStringLiteral(", "));
}

wire::PacketRow readFlightRow(const HotRead& query, wire::RecentTexts& recent) {
    wire::PacketRow row;
    row.values.reserve(qsizetype(contract::FlightColumns.size()));
    for (std::size_t c = 0; c < contract::FlightColumns.size(); ++c) {
        // The contract's field type picks the reader. Dates are stored as text and converted by
        // fromStored; types without a case of their own are read as text, and only those texts go
        // through the shared pool.
        switch (contract::FlightColumns[c].type) {
        case wire::FieldType::DateTime:
            row.values.append(fromStored(query.text(int(c))));
            break;
        case wire::FieldType::Float:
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
