#pragma once
// The base form of the back office's screens: a body group box on the left, a button column on
// the right (help on top, the screen's commands below it, the screen code at the foot),
// and a message catalog. Screens derive from it, place their controls in grbDadosRel and
// override FormCreate / FormClose, calling the base handler first.
//
// FormClose frees the form (close action caFree): a closed screen does not linger
// half-alive with a closed connection; modules that keep a reference to their form follow
// its destruction (QObject::destroyed).
#include "vcl/form.h"
#include "vcl/groupbox.h"
#include "vcl/label.h"
#include "vcl/panel.h"
#include "velmora/buttonflat.h"
#include "velmora/messages.h"

namespace velmora {

class TfrmRotiGeral : public vcl::TForm {
public:
    explicit TfrmRotiGeral(const QString& name);

    virtual void FormCreate(QObject* Sender);
    virtual void FormClose(QObject* Sender, vcl::TCloseAction& Action);

protected:
    vcl::TGroupBox* grbDadosRel;
    vcl::TPanel* panMenu;
    vcl::TPanel* panHelp;
    TButtonFlat* sbtHelp;
    vcl::TPanel* panBotoes;
    TButtonFlat* sbtConfirma;
    vcl::TLabel* lblCodTela;
    TMessages* msgPadrao;
};

} // namespace velmora
