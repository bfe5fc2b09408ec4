// The selected flight: its class breakdown, its route line, and the confirm button.
#include "Cli_mac07000/canprogserv_form.h"

#include "Cli_mac07000/remote/callpattern.h"

using contract::FlightColumn;

QString TfrmCanProgServ::flightField(FlightColumn column) const {
    return cdsVooProgServ->FieldByName(contract::NameOf(column))->AsString();
}

// An empty field keeps its place, since join still puts four spaces on each side of it: with
// SGBASEDES empty, the origin is followed by eight spaces and then the date.
QString TfrmCanProgServ::routeLine() const {
    return QStringList{flightField(FlightColumn::SGCIA), flightField(FlightColumn::NRVOO),
                       flightField(FlightColumn::SGBASEORI), flightField(FlightColumn::SGBASEDES),
                       flightField(FlightColumn::DTDECOLVOO)}
        .join(QStringLiteral("    "));
}

void TfrmCanProgServ::cdsVooProgServAfterScroll(datasnap::TDataSet*) {
    remote::RunCall(remote::BusySearch, [this] {
        cdsSiglaComp->SetData(remote_.GetSiglaComp(
            flightField(FlightColumn::CDFILIAL), flightField(FlightColumn::CDCIA),
            flightField(FlightColumn::NRPROGSERV), flightField(FlightColumn::NRVOO),
            flightField(FlightColumn::CDTRECHO), flightField(FlightColumn::DTDECOLVOO)));
        // Caption and button are set inside the block, after the packet is assigned: if the call
        // raises, both keep the state they had.
        lblVooTrecho->SetCaption(routeLine());
        sbtConfirma->SetEnabled(true);
    });
}
