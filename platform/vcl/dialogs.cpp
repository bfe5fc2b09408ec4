/*
 * Sends message boxes through one replaceable service, with the Qt dialogs as the fallback.
 */
#include "vcl/dialogs.h"

#include "vcl/qtdialogs.h"

namespace vcl {

namespace {

DialogService* installed = nullptr;

} // namespace

DialogService::~DialogService() = default;

void SetDialogService(DialogService* service) {
    // Only the pointer is kept, so the caller's service must outlive its installation.
    installed = service;
}

DialogService& Dialogs() {
    static QtDialogs real;
    return installed ? *installed : real;
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
    return Dialogs().MessageDlg(MessageRequest{text, type, buttons, helpContext});
}

} // namespace vcl
