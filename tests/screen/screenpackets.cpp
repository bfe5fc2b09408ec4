/*
 * Builds in-memory packets for programmes, flights and class breakdowns. Each function declares
 * the fields first and then appends one unmodified row per input item, in the order given. Row
 * values carry no names and are matched to the fields by position, so a field added, removed or
 * moved needs the same change in the row. An empty list gives a packet with fields but no rows.
 */
#include "screenpackets.h"

namespace fixture {

using wire::FieldType;
using wire::Variant;

wire::DataPacket Programmes(const QList<std::tuple<QString, QDateTime, QDateTime>>& rows) {
    wire::DataPacket packet;
    packet.fields = {{QStringLiteral("NRPROGSERV"), FieldType::String, 10},
                     {QStringLiteral("DTDECOLINI"), FieldType::DateTime, 0},
                     {QStringLiteral("DTDECOLFIN"), FieldType::DateTime, 0}};
    for (const auto& [number, first, last] : rows) {
        packet.rows.append({wire::RowState::Unmodified, {number, first, last}, {}});
    }
    return packet;
}

// The owner's branch and company and the programme number are repeated on every row; only the
// flight's own values differ.
wire::DataPacket Flights(const QString& nrProg, const QList<Flight>& flights, const Owner& owner) {
    wire::DataPacket packet;
    packet.fields = {
        {QStringLiteral("NMCIA"), FieldType::String, 50},
        {QStringLiteral("NRVOO"), FieldType::String, 5},
        {QStringLiteral("CDBASEORI"), FieldType::String, 4},
        {QStringLiteral("CDBASEDES"), FieldType::String, 4},
        {QStringLiteral("SGBASEDES"), FieldType::String, 5},
        {QStringLiteral("SGBASEORI"), FieldType::String, 5},
        {QStringLiteral("DTDECOLVOO"), FieldType::DateTime, 0},
        {QStringLiteral("VRPEROCUPACAO"), FieldType::Float, 0},
        {QStringLiteral("QTDIASPROD"), FieldType::Float, 0},
        {QStringLiteral("CDFILIAL"), FieldType::String, 4},
        {QStringLiteral("SGCIA"), FieldType::String, 5},
        {QStringLiteral("NRPROGSERV"), FieldType::String, 10},
        {QStringLiteral("CDCIA"), FieldType::String, 4},
        {QStringLiteral("CDTRECHO"), FieldType::String, 4},
    };
    for (const Flight& f : flights) {
        // The base codes go origin first but the acronyms destination first, as in the field list.
        // All four are strings, so a swap would still compile. A code is the acronym with B in
        // front: GRU becomes BGRU, which fills the 4 declared for it.
        packet.rows.append(
            {wire::RowState::Unmodified,
             {owner.nmCia, f.nrVoo, QStringLiteral("B") + f.sgBaseOri,
              QStringLiteral("B") + f.sgBaseDes, f.sgBaseDes, f.sgBaseOri, f.takeoff, f.occupancy,
              f.productionDays, owner.cdFilial, owner.sgCia, nrProg, owner.cdCia, f.cdTrecho},
             {}});
    }
    return packet;
}

wire::DataPacket Breakdown(const QList<std::tuple<QString, double, double>>& classes) {
    wire::DataPacket packet;
    packet.fields = {{QStringLiteral("SGCLASSE"), FieldType::String, 5},
                     {QStringLiteral("QTPAXSBYCVS"), FieldType::Float, 0},
                     {QStringLiteral("QTTOTPAXCVS"), FieldType::Float, 0}};
    for (const auto& [sgClasse, standBy, total] : classes) {
        packet.rows.append({wire::RowState::Unmodified, {sgClasse, standBy, total}, {}});
    }
    return packet;
}

} // namespace fixture
