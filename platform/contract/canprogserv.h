#pragma once
// MAC07000.rdmCanProgServ as both ends speak it: the module's name, each method's name,
// the argument counts it takes and the one position it takes by reference, and the fields
// of the three packets it answers with. The server's method table and packets, the desk's
// stub and the screen's data sets are built from these; what a method does is the
// server's (appserver/modules/canprogservmodule.h), what a column looks like the screen's.
#include "contract/columns.h"

#include <QString>

#include <array>
#include <initializer_list>

namespace contract {

inline constexpr char ModuleName[] = "MAC07000.rdmCanProgServ";

// Where a server listens and a desk connects when nothing says otherwise.
inline constexpr quint16 DefaultPort = 47300;

enum class Method { GetProgServico, GetVooProgServ, GetSiglaComp, SetVooProgServ, Count };

struct MethodShape {
    Method method;
    const char* name;
    std::array<int, 2> counts; // the argument counts taken; -1 where there is only one
    int byRefPosition;         // the argument that may come by reference, -1 for none
};

//   GetProgServico(branch, acronym, number, flag)
//   GetVooProgServ(branch, var company, number) or ()  (the repeat)
//   GetSiglaComp(branch, company, number, flight, leg, takeOff) or ()
//   SetVooProgServ(branch, company, number) or (delta)
inline constexpr std::array<MethodShape, std::size_t(Method::Count)> Methods{{
    {Method::GetProgServico, "GetProgServico", {4, -1}, -1},
    {Method::GetVooProgServ, "GetVooProgServ", {0, 3}, 1},
    {Method::GetSiglaComp, "GetSiglaComp", {0, 6}, -1},
    {Method::SetVooProgServ, "SetVooProgServ", {1, 3}, -1},
}};

constexpr const MethodShape& ShapeOf(Method method) {
    return Methods[std::size_t(method)];
}

// Whether the method takes that many arguments.
constexpr bool Takes(Method method, int count) {
    return count >= 0 && (ShapeOf(method).counts[0] == count || ShapeOf(method).counts[1] == count);
}

// The argument counts taken, fewest first.
QList<int> ArgumentCounts(Method method);

QString NameOf(Method method);

// Flights of a programme (GetVooProgServ).
enum class FlightColumn {
    NMCIA,
    NRVOO,
    CDBASEORI,
    CDBASEDES,
    SGBASEDES,
    SGBASEORI,
    DTDECOLVOO,
    VRPEROCUPACAO,
    QTDIASPROD,
    CDFILIAL,
    SGCIA,
    NRPROGSERV,
    CDCIA,
    CDTRECHO,
    Count
};

inline constexpr std::array<Column, std::size_t(FlightColumn::Count)> FlightColumns{{
    {"NMCIA", wire::FieldType::String, 50},
    {"NRVOO", wire::FieldType::String, 5},
    {"CDBASEORI", wire::FieldType::String, 4},
    {"CDBASEDES", wire::FieldType::String, 4},
    {"SGBASEDES", wire::FieldType::String, 5},
    {"SGBASEORI", wire::FieldType::String, 5},
    {"DTDECOLVOO", wire::FieldType::DateTime, 0},
    {"VRPEROCUPACAO", wire::FieldType::Float, 0},
    {"QTDIASPROD", wire::FieldType::Float, 0},
    {"CDFILIAL", wire::FieldType::String, 4},
    {"SGCIA", wire::FieldType::String, 5},
    {"NRPROGSERV", wire::FieldType::String, 10},
    {"CDCIA", wire::FieldType::String, 4},
    {"CDTRECHO", wire::FieldType::String, 4},
}};

// Classes of a flight (GetSiglaComp).
enum class ClassColumn { SGCLASSE, QTPAXSBYCVS, QTTOTPAXCVS, Count };

inline constexpr std::array<Column, std::size_t(ClassColumn::Count)> ClassColumns{{
    {"SGCLASSE", wire::FieldType::String, 5},
    {"QTPAXSBYCVS", wire::FieldType::Float, 0},
    {"QTTOTPAXCVS", wire::FieldType::Float, 0},
}};

// Pending programmes (GetProgServico).
enum class ProgrammeColumn { NRPROGSERV, DTDECOLINI, DTDECOLFIN, Count };

inline constexpr std::array<Column, std::size_t(ProgrammeColumn::Count)> ProgrammeColumns{{
    {"NRPROGSERV", wire::FieldType::String, 10},
    {"DTDECOLINI", wire::FieldType::DateTime, 0},
    {"DTDECOLFIN", wire::FieldType::DateTime, 0},
}};

constexpr const Column& ColumnOf(FlightColumn column) {
    return ColumnOf(FlightColumns, column);
}
constexpr const Column& ColumnOf(ClassColumn column) {
    return ColumnOf(ClassColumns, column);
}
constexpr const Column& ColumnOf(ProgrammeColumn column) {
    return ColumnOf(ProgrammeColumns, column);
}

// A column's name as Qt holds it.
template <typename Enum> QString NameOf(Enum column) {
    return QString::fromLatin1(ColumnOf(column).name);
}

// The packets' fields, in packet order.
QList<wire::FieldDesc> FlightFields();
QList<wire::FieldDesc> ClassFields();
QList<wire::FieldDesc> ProgrammeFields();

} // namespace contract
