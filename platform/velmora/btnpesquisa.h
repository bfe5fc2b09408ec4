#pragma once
// The search button beside a code input. A click is no focus move: the button takes no
// focus and moves none, so no exit or enter handler runs and the search works whatever the
// focused input holds. It runs OnBeforePesq (an abort there ends the search before anything
// shows; clearing Continue ends it quietly), then, when the data set behind DataSource holds
// rows, the modal search list titled Title; an empty set reports EmptyError instead. After a
// pick the data set stands on the picked row and OnAfterPesq runs; the focus is still where
// the click found it. Associate names the input the button searches for; the button
// neither writes nor focuses it: the handlers do what a pick means for their screen.
#include "vcl/speedbutton.h"

namespace datasnap {
class TDataSource;
}

namespace velmora {

class TBtnPesquisa : public vcl::TSpeedButton {
public:
    using TBeforePesqEvent = std::function<void(QObject* Sender, bool& Continue)>;

    TBtnPesquisa(vcl::TWinControl* parent, const QString& name);

    vcl::TWinControl* Associate = nullptr;
    QString Title;
    datasnap::TDataSource* DataSource = nullptr;
    QString EmptyError;
    TBeforePesqEvent OnBeforePesq;
    vcl::TNotifyEvent OnAfterPesq;

    void Pesquisa();
};

} // namespace velmora
