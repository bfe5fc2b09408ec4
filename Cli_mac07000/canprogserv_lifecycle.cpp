// Start-up, close and the connection's address.
#include "Cli_mac07000/canprogserv_form.h"

#include "velmora/services.h"

// Opens the server connection when the form is created, with host and port supplied by the
// before-connect handler, and closes it with the form.
void TfrmCanProgServ::FormCreate(QObject* Sender) {
    velmora::TfrmRotiGeral::FormCreate(Sender);
    netCanProgServ->SetConnected(true);
    lblVooTrecho->SetCaption(QString());
    sbtConfirma->SetEnabled(false);
    medFilial->SetText(velmora::FiliProc());
    // Written after the code, because medFilialChange blanks this name.
    edtFilial->SetText(velmora::NomeFiliProc());
}

void TfrmCanProgServ::FormClose(QObject* Sender, vcl::TCloseAction& Action) {
    velmora::TfrmRotiGeral::FormClose(Sender, Action);
    netCanProgServ->SetConnected(false);
}

void TfrmCanProgServ::netCanProgServBeforeConnect(QObject*) {
    netCanProgServ->SetHost(velmora::WebURL());
    netCanProgServ->SetPort(velmora::WebPort());
}
