/*
 * Plays the desk's part of a flights screen: one call fills the flights set, and its after-scroll
 * handler makes a second call that fills the classes set for the current row. The handler works in
 * the caller's thread, so a timed move includes the breakdown call and the reading of its visible
 * cells. The flights must be loaded before the current row is used.
 */
#include "flightsfixture.h"

#include "contract/canprogserv.h"
#include "datasnap/field.h"

#include <algorithm>
#include <stdexcept>

namespace bench {

namespace {

constexpr int kVisibleRows = 20;

} // namespace

namespace {

QList<datasnap::FieldDef> definitionsOf(const QList<wire::FieldDesc>& fields) {
    QList<datasnap::FieldDef> definitions;
    for (const wire::FieldDesc& field : fields) {
        definitions.append({field.name, field.type, field.size});
    }
    return definitions;
}

QList<datasnap::FieldDef> classFields() {
    return definitionsOf(contract::ClassFields());
}

} // namespace

QList<datasnap::FieldDef> flightFields() {
    return definitionsOf(contract::FlightFields());
}

void readVisibleCells(const QAbstractItemModel& model) {
    const int rows = std::min(model.rowCount(), kVisibleRows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            // A null string fails and an empty one passes: a blank field is accepted, a model that
            // gives no value is not.
            if (model.data(model.index(row, column)).toString().isNull()) {
                throw std::runtime_error("grid cell without text");
            }
        }
    }
}

wire::Variant payloadOf(const wire::Variant& result) {
    const QList<wire::Variant>& items = result.arrayElements();
    // The size is checked first so that the elements can be indexed; a zero status leads and the
    // payload comes third.
    if (items.size() != 3 || items[0].toInt() != 0) {
        throw std::runtime_error("call refused");
    }
    return items[2];
}

FlightsFixture::FlightsFixture(quint16 port, const Programme& programme)
    : programme_(programme), flightsSource_(&flights_), classesSource_(&classes_) {
    connection_.SetServerName(QString::fromLatin1(contract::ModuleName));
    connection_.SetHost(QStringLiteral("127.0.0.1"));
    connection_.SetPort(port);
    flights_.DeclareFields(flightFields());
    classes_.DeclareFields(classFields());
    // The handler captures this, so the fixture has to stay at one address while the set can
    // scroll.
    flights_.AfterScroll = [this](datasnap::TDataSet*) { loadBreakdown(); };
}

void FlightsFixture::loadFlights() {
    // A local copy, so the by-reference argument does not expose programme_ to being changed.
    QString company = programme_.company;
    const wire::Variant result = connection_.AppServer().Call(
        contract::NameOf(contract::Method::GetVooProgServ),
        {programme_.branch, datasnap::ByRef(company), programme_.number});
    flights_.SetData(payloadOf(result));
    readVisibleCells(*flightsSource_.Model());
}

void FlightsFixture::moveDown() {
    // With 3 rows, row 2 goes to (2 + 1) % 3 = 0. An empty set would divide by zero, so at least
    // one flight is needed.
    flights_.MoveTo((flights_.CurrentRow() + 1) % flights_.RecordCount());
}

QList<wire::Variant> FlightsFixture::breakdownArguments() const {
    const auto text = [this](const char* name) {
        return flights_.FieldByName(QString::fromLatin1(name))->AsString();
    };
    // Sent by position, and the cursor benchmark reads the first five by index, so the order must
    // hold.
    return {text("CDFILIAL"), text("CDCIA"),    text("NRPROGSERV"),
            text("NRVOO"),    text("CDTRECHO"), text("DTDECOLVOO")};
}

QDateTime FlightsFixture::currentTakeOff() const {
    return flights_.FieldByName(QStringLiteral("DTDECOLVOO"))->AsDateTime();
}

void FlightsFixture::loadBreakdown() {
    QList<datasnap::Arg> args;
    for (const wire::Variant& value : breakdownArguments()) {
        args.append(value);
    }
    classes_.SetData(payloadOf(
        connection_.AppServer().Call(contract::NameOf(contract::Method::GetSiglaComp), args)));
    readVisibleCells(*classesSource_.Model());
}

} // namespace bench
