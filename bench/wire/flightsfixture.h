#pragma once
// The desk's side of the flights list and its breakdown, wired as the screen wires them:
// a connection to the server, the flights set filled by GetVooProgServ, and an
// after-scroll that asks GetSiglaComp for the current flight and fills the breakdown set.
// Each set has the data source a grid is bound to; "filled" means the cells a grid shows
// on screen have been read from its model.
#include "benchdata.h"

#include "datasnap/clientdataset.h"
#include "datasnap/datasource.h"
#include "datasnap/socketconnection.h"

namespace bench {

class FlightsFixture {
public:
    FlightsFixture(quint16 port, const Programme& programme);

    // The flight list call, the set and its visible cells (and, from the first row's
    // after-scroll, its breakdown).
    void loadFlights();
    // One row down, wrapping to the first after the last: one breakdown call.
    void moveDown();

    int flightRows() const { return flights_.RecordCount(); }
    datasnap::TDataSource& flightsSource() { return flightsSource_; }
    datasnap::TDataSource& classesSource() { return classesSource_; }
    // The GetSiglaComp arguments of the current flight.
    QList<wire::Variant> breakdownArguments() const;
    QDateTime currentTakeOff() const;

private:
    void loadBreakdown();

    datasnap::TSocketConnection connection_;
    Programme programme_;
    datasnap::TClientDataSet flights_;
    datasnap::TClientDataSet classes_;
    datasnap::TDataSource flightsSource_;
    datasnap::TDataSource classesSource_;
};

// The fields the screen's flights list declares.
QList<datasnap::FieldDef> flightFields();

// Reads the cells a grid of that model shows in its first rows, as painting does.
void readVisibleCells(const QAbstractItemModel& model);

// The payload of a result array that succeeded; std::runtime_error otherwise.
wire::Variant payloadOf(const wire::Variant& result);

} // namespace bench
