// The confirm button: cancel the programme of the current flight row on the server.
#include "Cli_mac07000/canprogserv_form.h"

#include "Cli_mac07000/remote/callpattern.h"
#include "vcl/dialogs.h"
#include "velmora/busyanimation.h"
#include "velmora/services.h"
#include "wire/wire_error.h"

namespace {

// An error answer's text says what became of the change (another desk holds the programme,
// the outcome is unknown and the next reload shows it), so the operator reads it before the
// screen's own report, as the text of a refused result is read.
void showServersWords(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const wire::RemoteError& error) {
        velmora::MensErro(QString::fromUtf8(error.what()), false);
    } catch (...) {
    }
}

} // namespace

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
        remote::RunCall(remote::BusyUpdate, [this] {
            remote_.SetVooProgServ(flightField(contract::FlightColumn::CDFILIAL),
                                   flightField(contract::FlightColumn::CDCIA),
                                   flightField(contract::FlightColumn::NRPROGSERV));
        });
    } catch (...) {
        // Hiding is a no-op when the call's own bracket already hid the animation. The
        // report's abort, not the caught failure, leaves the handler.
        velmora::DeactiveShowAvi();
        showServersWords(std::current_exception());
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
