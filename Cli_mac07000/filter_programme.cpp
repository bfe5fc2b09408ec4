// The service-programme row: validation and search with the application server, and the
// period shown beside the number.
#include "Cli_mac07000/canprogserv_form.h"

#include "Cli_mac07000/remote/callpattern.h"
#include "velmora/services.h"

using contract::ProgrammeColumn;
using velmora::EmptyString;

QString TfrmCanProgServ::periodText() const {
    return msgPadrao->Format(
        QStringLiteral("periodo"),
        {cdsProgServico->FieldByName(contract::NameOf(ProgrammeColumn::DTDECOLINI))->AsString(),
         cdsProgServico->FieldByName(contract::NameOf(ProgrammeColumn::DTDECOLFIN))->AsString()});
}

void TfrmCanProgServ::Vd_CdProg() {
    if (EmptyString(medProg->Text())) {
        return;
    }
    medProg->SetText(velmora::Ajusta(medProg->Text(), 10));
    remote::RunCall(remote::BusySearch, [this] {
        cdsProgServico->SetData(
            remote_.GetProgServico(medFilial->Text(), edtCia->Text(), medProg->Text(), QString()));
    });
    if (cdsProgServico->IsEmpty()) {
        edtProg->SetText(QString());
        medProg->SetText(QString());
        medProg->SetFocus();
        reportKey("Prog_NCad");
    }
    edtProg->SetText(periodText());
}

void TfrmCanProgServ::medProgExit(QObject*) {
    Vd_CdProg();
}

void TfrmCanProgServ::medProgChange(QObject*) {
    discardLists();
    edtProg->SetText(QString());
}

// A search is no focus move: its refusals leave the focus where the click found it, since
// moving it to the company would run the focused input's exit validation.
void TfrmCanProgServ::btpProgBeforePesq(QObject*, bool&) {
    if (EmptyString(edtCia->Text())) {
        reportKey("Cia_Inf");
    }
    checkCompany();
    remote::RunCall(remote::BusySearch, [this] {
        cdsProgServico->SetData(remote_.GetProgServico(medFilial->Text(), edtCia->Text(), QString(),
                                                       QStringLiteral("T")));
    });
}

void TfrmCanProgServ::btpProgAfterPesq(QObject*) {
    if (cdsProgServico->IsEmpty()) {
        return;
    }
    medProg->SetText(
        cdsProgServico->FieldByName(contract::NameOf(ProgrammeColumn::NRPROGSERV))->AsString());
    edtProg->SetText(periodText());
}
