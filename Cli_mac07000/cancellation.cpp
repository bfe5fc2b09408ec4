// The confirm button: cancel the programme of the current flight row on the server.
#include "Cli_mac07000/canprogserv_form.h"

#include "server/callpattern.h"
#include "vcl/dialogs.h"
#include "vcl/exceptions.h"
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
        medProg->SetText(QString());
        edtProg->SetText(QString());
        lblVooTrecho->SetCaption(QString());
        MessageDlg(msgPadrao->Msg(QStringLiteral("Cancelado")), TMsgDlgType::mtInformation,
                   TMsgDlgBtn::mbOK, 0);
        if (!medProg->SetFocus()) {
            vcl::Abort();
        }
        sbtConfirma->SetEnabled(false);
    } catch (...) {
        // The question and the resets lie inside the failure block too; hiding is a no-op
        // when the call's own bracket already hid the animation. The report's abort, not
        // the caught failure, leaves the handler.
        velmora::DeactiveShowAvi();
        reportKey("NCancelado");
    }
}
