// The confirm button: cancel the programme of the current flight row on the server.
#include "Cli_mac07000/canprogserv_form.h"

#include "server/callpattern.h"
#include "vcl/dialogs.h"
#include "velmora/busyanimation.h"

void TfrmCanProgServ::sbtConfirmaClick(QObject*) {
    using namespace vcl;
    if (cdsVooProgServ->IsEmpty()) {
        return;
    }
    try {
        if (MessageDlg(msgPadrao->Msg(QStringLiteral("Canc_Conf?")), TMsgDlgType::mtConfirmation,
                       TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, 1) != mrYes) {
            return;
        }
        srv::RunCall(srv::BusyUpdate, [this] {
            remote_.SetVooProgServ(flightField("CDFILIAL"), flightField("CDCIA"),
                                   flightField("NRPROGSERV"));
        });
    } catch (...) {
        // Hiding is a no-op when the call's own bracket already hid the animation. The
        // report's abort, not the caught failure, leaves the handler.
        velmora::DeactiveShowAvi();
        reportKey("NCancelado");
    }
    // The server has cancelled the programme, so nothing from here on is reported as a
    // failed cancellation, and the screen ends as entering the filter leaves it even when
    // the move there is refused.
    medProg->SetText(QString());
    edtProg->SetText(QString());
    lblVooTrecho->SetCaption(QString());
    MessageDlg(msgPadrao->Msg(QStringLiteral("Cancelado")), TMsgDlgType::mtInformation,
               TMsgDlgBtn::mbOK, 0);
    medProg->SetFocus();
    discardLists();
}
