// The selected flight: its class breakdown, its route line, and the confirm button.
#include "Cli_mac07000/canprogserv_form.h"

#include "server/callpattern.h"

// Each move to a flight sends its key fields to the server, shows the classes returned and
// rebuilds the route line. The fields are read from the current row, so a flight must be selected.
QString TfrmCanProgServ::flightField(const char* name) const {
    return cdsVooProgServ->FieldByName(QString::fromLatin1(name))->AsString();
}

QString TfrmCanProgServ::routeLine() const {
    return QStringList{flightField("SGCIA"), flightField("NRVOO"), flightField("SGBASEORI"),
                       flightField("SGBASEDES"), flightField("DTDECOLVOO")}
        .join(QStringLiteral("    "));
}

void TfrmCanProgServ::cdsVooProgServAfterScroll(ds::TDataSet*) {
    srv::RunCall(srv::BusySearch, [this] {
        cdsSiglaComp->SetData(remote_.GetSiglaComp(
            flightField("CDFILIAL"), flightField("CDCIA"), flightField("NRPROGSERV"),
            flightField("NRVOO"), flightField("CDTRECHO"), flightField("DTDECOLVOO")));
        lblVooTrecho->SetCaption(routeLine());
        // Enabled last, so a failed breakdown request does not switch the button on.
        sbtConfirma->SetEnabled(true);
    });
}
