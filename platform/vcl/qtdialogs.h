#pragma once
// The dialog service of the product: QMessageBox and QDialog::exec, with the active window
// given back its activation when the dialog closes (Qt may leave it inactive).
#include "vcl/dialogs.h"

namespace vcl {

class QtDialogs : public DialogService {
public:
    int MessageDlg(const MessageRequest& request) override;
    int ExecModal(QDialog& dialog) override;
};

} // namespace vcl
