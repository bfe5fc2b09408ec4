#pragma once
// Message boxes and modal dialogs. Every one goes through the dialog service: in the
// product it shows real Qt dialogs (Portuguese titles and buttons; Escape or closing the
// box answers Cancel, else No; the window active before is re-activated afterwards); tests
// install a service that answers by script and records what was asked.
#include "vcl/export.h"

#include <QFlags>
#include <QString>

class QDialog;

namespace vcl {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = QFlags<TMsgDlgBtn>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct MessageRequest {
    QString text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    // Qt has no help system to hand it to; kept so it can be checked.
    int helpContext;
};

class VCL_EXPORT DialogService {
public:
    virtual ~DialogService();
    // The TModalResult of the button pressed.
    virtual int MessageDlg(const MessageRequest& request) = 0;
    // The dialog's result, as QDialog::exec gives it.
    virtual int ExecModal(QDialog& dialog) = 0;
};

// nullptr goes back to the real Qt dialogs.
VCL_EXPORT void SetDialogService(DialogService* service);
VCL_EXPORT DialogService& Dialogs();

VCL_EXPORT int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                          int helpContext);

} // namespace vcl
