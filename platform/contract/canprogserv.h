#pragma once
// MAC07000.rdmCanProgServ as both ends speak it: the module's name, each method's name,
// the argument counts it takes and the one position it takes by reference, and the fields
// of the three packets it answers with. The server's method table and packets, the desk's
// stub and the screen's data sets are built from these; what a method does is the
// server's (appserver/canprogservmodule.h), what a column looks like the screen's.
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
    {"NMCIA", ds::FieldType::String, 50},
    {"NRVOO", ds::FieldType::String, 5},
    {"CDBASEORI", ds::FieldType::String, 4},
    {"CDBASEDES", ds::FieldType::String, 4},
    {"SGBASEDES", ds::FieldType::String, 5},
    {"SGBASEORI", ds::FieldType::String, 5},
    {"DTDECOLVOO", ds::FieldType::DateTime, 0},
    {"VRPEROCUPACAO", ds::FieldType::Float, 0},
    {"QTDIASPROD", ds::FieldType::Float, 0},
    {"CDFILIAL", ds::FieldType::String, 4},
    {"SGCIA", ds::FieldType::String, 5},
    {"NRPROGSERV", ds::FieldType::String, 10},
    {"CDCIA", ds::FieldType::String, 4},
    {"CDTRECHO", ds::FieldType::String, 4},
}};

// Classes of a flight (GetSiglaComp).
enum class ClassColumn { SGCLASSE, QTPAXSBYCVS, QTTOTPAXCVS, Count };

inline constexpr std::array<Column, std::size_t(ClassColumn::Count)> ClassColumns{{
    {"SGCLASSE", ds::FieldType::String, 5},
    {"QTPAXSBYCVS", ds::FieldType::Float, 0},
    {"QTTOTPAXCVS", ds::FieldType::Float, 0},
}};

// Pending programmes (GetProgServico).
enum class ProgrammeColumn { NRPROGSERV, DTDECOLINI, DTDECOLFIN, Count };

inline constexpr std::array<Column, std::size_t(ProgrammeColumn::Count)> ProgrammeColumns{{
    {"NRPROGSERV", ds::FieldType::String, 10},
    {"DTDECOLINI", ds::FieldType::DateTime, 0},
    {"DTDECOLFIN", ds::FieldType::DateTime, 0},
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
QList<ds::FieldDesc> FlightFields();
QList<ds::FieldDesc> ClassFields();
QList<ds::FieldDesc> ProgrammeFields();

} // namespace contract
