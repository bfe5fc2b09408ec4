// The filter panel: entering it discards the lists, leaving it loads the flights; F12 in
// any filter input or grid resets the filter to the branch. Any change of the filter's
// inputs discards the lists too, so the flights listed, and the programme the confirm
// button cancels, are always those of the filter on screen.
#include "Cli_mac07000/canprogserv_form.h"

#include "Cli_mac07000/remote/callpattern.h"
#include "Cli_mac07000/unit.h"
#include "vcl/keys.h"
#include "velmora/services.h"

using velmora::EmptyString;

void TfrmCanProgServ::PanFiltroEnter(QObject*) {
    discardLists();
}

void TfrmCanProgServ::discardLists() {
    for (datasnap::TClientDataSet* set : {cdsVooProgServ, cdsSiglaComp}) {
        if (set->Active()) {
            set->EmptyDataSet();
            set->Close();
        }
    }
    lblVooTrecho->SetCaption(QString());
    sbtConfirma->SetEnabled(false);
}

void TfrmCanProgServ::PanFiltroExit(QObject*) {
    try {
        if (EmptyString(edtCia->Text())) {
            reportKey("Cia_Inf");
        }
    } catch (...) {
        edtCia->SetFocus();
        throw;
    }
    try {
        if (EmptyString(medProg->Text())) {
            reportKey("Prog_Inf");
        }
    } catch (...) {
        medProg->SetFocus();
        throw;
    }
    remote::RunCall(remote::BusySearch, [this] {
        cdsVooProgServ->SetData(
            remote_.GetVooProgServ(medFilial->Text(), stCdCia, medProg->Text()));
    });
}

void TfrmCanProgServ::resetFilter(quint16 key) {
    if (key != vcl::VK_F12) {
        return;
    }
    medFilial->SetFocus();
    edtFilial->SetText(QString());
    edtCia->SetText(QString());
    edtNmCia->SetText(QString());
    medProg->SetText(QString());
    edtProg->SetText(QString());
}

void TfrmCanProgServ::medFilialKeyDown(QObject*, quint16& Key, vcl::TShiftState) {
    resetFilter(Key);
}

void TfrmCanProgServ::edtCiaKeyDown(QObject*, quint16& Key, vcl::TShiftState) {
    resetFilter(Key);
}

void TfrmCanProgServ::medProgKeyDown(QObject*, quint16& Key, vcl::TShiftState) {
    resetFilter(Key);
}

void TfrmCanProgServ::dbgVooProgServKeyDown(QObject*, quint16& Key, vcl::TShiftState) {
    resetFilter(Key);
}

void TfrmCanProgServ::dbgSiglaCompKeyDown(QObject*, quint16& Key, vcl::TShiftState) {
    resetFilter(Key);
}
