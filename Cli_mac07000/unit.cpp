#include "Cli_mac07000/unit.h"

#include "Cli_mac07000/canprogserv_form.h"
#include "vcl/application.h"
#include "vcl/screen.h"

TfrmCanProgServ* frmCanProgServ = nullptr;
bool boIdCriado = false;
QString stCdCia;

namespace {

// The base form frees itself on close; forgetting it then keeps a later IniProc from
// showing a destroyed form, and the next call creates a fresh one.
void forgetFormWhenDestroyed() {
    QObject::connect(frmCanProgServ, &QObject::destroyed, [] {
        frmCanProgServ = nullptr;
        boIdCriado = false;
    });
}

} // namespace

void CriaCanProgServ() {
    vcl::Screen()->SetCursor(vcl::crHourGlass);
    if (!boIdCriado) {
        vcl::Application()->CreateForm(frmCanProgServ);
        forgetFormWhenDestroyed();
        boIdCriado = true;
    }
    vcl::Screen()->SetCursor(vcl::crDefault);
    frmCanProgServ->Show();
    frmCanProgServ->edtCia->SetFocus();
}

void Cli_mac07000_Initialization() {
    boIdCriado = false;
}

void Cli_mac07000_Finalization() {
    stCdCia.clear();
}
