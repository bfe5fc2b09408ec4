/*
 * Turns a click into a modal search: the constructor wires OnClick to Pesquisa, which asks
 * OnBeforePesq, shows the list over the data set and moves it to the picked row before OnAfterPesq
 * runs.
 */
#include "velmora/btnpesquisa.h"

#include "datasnap/datasource.h"
#include "vcl/dialogs.h"
#include "velmora/searchlist.h"

#include <QStyle>

namespace velmora {

TBtnPesquisa::TBtnPesquisa(vcl::TWinControl* parent, const QString& name)
    : vcl::TSpeedButton(parent, name) {
    SetFlat(true);
    SetIcon(Widget()->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    OnClick = [this](QObject*) { Pesquisa(); };
}

void TBtnPesquisa::Pesquisa() {
    bool proceed = true;
    if (OnBeforePesq) {
        OnBeforePesq(this, proceed);
    }
    if (!proceed) {
        return;
    }
    datasnap::TDataSet* set = DataSource->DataSet();
    if (set->IsEmpty()) {
        vcl::MessageDlg(EmptyError, vcl::TMsgDlgType::mtInformation, vcl::TMsgDlgBtn::mbOK, 0);
        return;
    }
    SearchList list(DataSource, Title, Widget()->window());
    // A list accepted with no row picked counts as cancelled, so neither MoveTo nor OnAfterPesq
    // runs.
    if (vcl::Dialogs().ExecModal(list) != QDialog::Accepted || list.PickedRow() < 0) {
        return;
    }
    set->MoveTo(list.PickedRow());
    if (OnAfterPesq) {
        OnAfterPesq(this);
    }
}

} // namespace velmora
