// The branch and company rows: validations against the local database, search picks and
// the clearing cascades.
#include "Cli_mac07000/canprogserv_form.h"

#include "Cli_mac07000/unit.h"
#include "velmora/services.h"

using velmora::Ajusta;
using velmora::EmptyString;

// Never returns, which the validations rely on: the code after a reportKey call has no else or
// return to stop it.
void TfrmCanProgServ::reportKey(const char* key) const {
    velmora::AbortWithError(msgPadrao->Msg(QString::fromLatin1(key)));
}

void TfrmCanProgServ::Vd_CdFilial() {
    try {
        if (EmptyString(medFilial->Text())) {
            reportKey("Filial_Inf");
        }
        // The adjusted code is written back first, so the query below looks up the same text the
        // operator sees.
        medFilial->SetText(Ajusta(medFilial->Text(), 4));
        qryVdFilial->Close();
        qryVdFilial->ParamByName(QStringLiteral("P_CDFILIAL")).SetAsVariant(medFilial->Text());
        qryVdFilial->Open();
        if (qryVdFilial->IsEmpty()) {
            // Clear the old name before reporting, as nothing after reportKey runs.
            edtFilial->SetText(QString());
            reportKey("Filial_NCad");
        }
        edtFilial->SetText(qryVdFilial->FieldByName(QStringLiteral("NMFILIAL"))->AsString());
    } catch (...) {
        // Covers every failure above, a database error included, not just the reported ones.
        medFilial->SetFocus();
        throw;
    }
}

// An empty company passes here without a message, so the operator can leave the field;
// PanFiltroExit demands it later.
void TfrmCanProgServ::checkCompany() {
    if (EmptyString(edtCia->Text())) {
        return;
    }
    qryVdCia->Close();
    qryVdCia->ParamByName(QStringLiteral("P_CDFILIAL")).SetAsString(medFilial->Text());
    qryVdCia->ParamByName(QStringLiteral("P_SGCIA")).SetAsVariant(edtCia->Text());
    qryVdCia->Open();
    if (qryVdCia->IsEmpty()) {
        edtNmCia->SetText(QString());
        reportKey("Cia_NCad");
    }
    edtNmCia->SetText(qryVdCia->FieldByName(QStringLiteral("NMCIA"))->AsString());
    // Keeps the internal code for the typed initials; PanFiltroExit sends this and not the text of
    // edtCia.
    stCdCia = qryVdCia->FieldByName(QStringLiteral("CDCIA"))->AsString();
}

void TfrmCanProgServ::Vd_CdCia() {
    try {
        checkCompany();
    } catch (...) {
        edtCia->SetFocus();
        throw;
    }
}

void TfrmCanProgServ::medFilialExit(QObject*) {
    Vd_CdFilial();
}

void TfrmCanProgServ::edtCiaExit(QObject*) {
    Vd_CdCia();
}

// Company and programme depend on the branch, so a new branch clears everything below it.
void TfrmCanProgServ::medFilialChange(QObject*) {
    discardLists();
    edtFilial->SetText(QString());
    edtCia->SetText(QString());
    edtNmCia->SetText(QString());
    medProg->SetText(QString());
    edtProg->SetText(QString());
}

// Clears only what depends on the company; the branch stays.
void TfrmCanProgServ::edtCiaChange(QObject*) {
    discardLists();
    edtNmCia->SetText(QString());
    medProg->SetText(QString());
    edtProg->SetText(QString());
}

void TfrmCanProgServ::btpFilialBeforePesq(QObject*, bool&) {
    // Closing first makes the search read the table afresh each time.
    qryFilial->Close();
    qryFilial->Open();
}

void TfrmCanProgServ::btpFilialAfterPesq(QObject*) {
    medFilial->SetText(qryFilial->FieldByName(QStringLiteral("CDFILIAL"))->AsString());
    // The name follows the code because medFilialChange blanks it.
    edtFilial->SetText(qryFilial->FieldByName(QStringLiteral("NMFILIAL"))->AsString());
}

void TfrmCanProgServ::btpCiaBeforePesq(QObject*, bool&) {
    qryCia->Close();
    qryCia->ParamByName(QStringLiteral("P_CDFILIAL")).SetAsString(medFilial->Text());
    qryCia->Open();
}

void TfrmCanProgServ::btpCiaAfterPesq(QObject*) {
    edtCia->SetText(qryCia->FieldByName(QStringLiteral("SGCIA"))->AsString());
    edtNmCia->SetText(qryCia->FieldByName(QStringLiteral("NMCIA"))->AsString());
    // A pick must set stCdCia just as checkCompany does, or the flights would be requested for the
    // previous company.
    stCdCia = qryCia->FieldByName(QStringLiteral("CDCIA"))->AsString();
}
