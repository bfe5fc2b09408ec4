/*
 * Plays the desk against a running server: one call fills the flights set, and each scroll of that
 * set makes a second call that fills the breakdown set. The link between them is the AfterScroll
 * handler set in the constructor, so loadFlights() and moveDown() never call loadBreakdown()
 * directly. After each load the visible cells are read through the grid's model, which puts that
 * work inside the timed operation. A refused call or a cell without text throws.
 */
#include "flightsfixture.h"

#include "datasnap/field.h"

#include <algorithm>
#include <stdexcept>

namespace bench {

namespace {

constexpr int kVisibleRows = 20;

} // namespace

QList<ds::FieldDef> flightFields() {
    using T = ds::FieldType;
    return {{QStringLiteral("NMCIA"), T::String, 50},
            {QStringLiteral("NRVOO"), T::String, 5},
            {QStringLiteral("CDBASEORI"), T::String, 4},
            {QStringLiteral("CDBASEDES"), T::String, 4},
            {QStringLiteral("SGBASEDES"), T::String, 5},
            {QStringLiteral("SGBASEORI"), T::String, 5},
            {QStringLiteral("DTDECOLVOO"), T::DateTime, 0},
            {QStringLiteral("VRPEROCUPACAO"), T::Float, 0},
            {QStringLiteral("QTDIASPROD"), T::Float, 0},
            {QStringLiteral("CDFILIAL"), T::String, 4},
            {QStringLiteral("SGCIA"), T::String, 5},
            {QStringLiteral("NRPROGSERV"), T::String, 10},
            {QStringLiteral("CDCIA"), T::String, 4},
            {QStringLiteral("CDTRECHO"), T::String, 4}};
}

namespace {

QList<ds::FieldDef> classFields() {
    using T = ds::FieldType;
    return {{QStringLiteral("SGCLASSE"), T::String, 5},
            {QStringLiteral("QTPAXSBYCVS"), T::Float, 0},
            {QStringLiteral("QTTOTPAXCVS"), T::Float, 0}};
}

} // namespace

// Reads at most 20 rows, and fewer when the model is shorter; an empty model passes. The test is
// isNull(), not isEmpty(), so a cell with an empty but non-null string is accepted.
void readVisibleCells(const QAbstractItemModel& model) {
    const int rows = std::min(model.rowCount(), kVisibleRows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            if (model.data(model.index(row, column)).toString().isNull()) {
                throw std::runtime_error("grid cell without text");
            }
        }
    }
}

// A successful result has exactly three elements, with 0 in the first and the payload in the last.
// Other shapes and codes throw.
ds::Variant payloadOf(const ds::Variant& result) {
    const QList<ds::Variant>& items = result.arrayElements();
    if (items.size() != 3 || items[0].toInt() != 0) {
        throw std::runtime_error("call refused");
    }
    return items[2];
}

// The data sources point at the sets and the handler captures this, so the fixture must stay at
// one address. The handler is set after both sets have their fields, because it fills classes_ and
// reads flights_ by field name.
FlightsFixture::FlightsFixture(quint16 port, const Programme& programme)
    : programme_(programme), flightsSource_(&flights_), classesSource_(&classes_) {
    connection_.SetServerName(QStringLiteral("MAC07000.rdmCanProgServ"));
    connection_.SetHost(QStringLiteral("127.0.0.1"));
    connection_.SetPort(port);
    flights_.DeclareFields(flightFields());
    classes_.DeclareFields(classFields());
    flights_.AfterScroll = [this](ds::TDataSet*) { loadBreakdown(); };
}

void FlightsFixture::loadFlights() {
    // A copy, because the argument goes by reference and the call may write to it; programme_
    // stays as it was given.
    QString company = programme_.company;
    const ds::Variant result =
        connection_.AppServer().Call(QStringLiteral("GetVooProgServ"),
                                     {programme_.branch, ds::ByRef(company), programme_.number});
    flights_.SetData(payloadOf(result));
    readVisibleCells(*flightsSource_.Model());
}

// With 3 records the row goes 0, 1, 2, 0. At least one record is needed, since the count is the
// divisor.
void FlightsFixture::moveDown() {
    flights_.MoveTo((flights_.CurrentRow() + 1) % flights_.RecordCount());
}

QList<ds::Variant> FlightsFixture::breakdownArguments() const {
    const auto text = [this](const char* name) {
        return flights_.FieldByName(QString::fromLatin1(name))->AsString();
    };
    // The order is that of the method's parameters, and cursorbench.cpp picks the values by index.
    // The take-off travels as text here; currentTakeOff() gives it as a date and time.
    return {text("CDFILIAL"), text("CDCIA"),    text("NRPROGSERV"),
            text("NRVOO"),    text("CDTRECHO"), text("DTDECOLVOO")};
}

QDateTime FlightsFixture::currentTakeOff() const {
    return flights_.FieldByName(QStringLiteral("DTDECOLVOO"))->AsDateTime();
}

// Runs inside the scroll, so the row change does not return until the answer is in classes_ and
// its cells are read.
void FlightsFixture::loadBreakdown() {
    QList<ds::Arg> args;
    for (const ds::Variant& value : breakdownArguments()) {
        args.append(value);
    }
    classes_.SetData(payloadOf(connection_.AppServer().Call(QStringLiteral("GetSiglaComp"), args)));
    readVisibleCells(*classesSource_.Model());
}

} // namespace bench
