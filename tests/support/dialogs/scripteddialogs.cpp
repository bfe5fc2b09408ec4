/*
 * Puts itself in place of the dialog service on construction, then logs each request before
 * answering it, so a test can check texts and titles afterwards.
 */
#include "scripteddialogs.h"

#include <QDialog>

namespace support {

ScriptedDialogs::ScriptedDialogs() {
    vcl::SetDialogService(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    // Null replaces whatever service is set, so with two instances alive the first to go
    // uninstalls the other.
    vcl::SetDialogService(nullptr);
}

int ScriptedDialogs::MessageDlg(const vcl::MessageRequest& request) {
    requests_.push_back(request);
    if (answers_.empty()) {
        return defaultAnswer_;
    }
    const int result = answers_.front();
    answers_.pop_front();
    return result;
}

int ScriptedDialogs::ExecModal(QDialog& dialog) {
    modalTitles_.append(dialog.windowTitle());
    return modal_ ? modal_(dialog) : QDialog::Rejected;
}

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const vcl::MessageRequest& request : requests_) {
        result.append(request.text);
    }
    return result;
}

void ScriptedDialogs::clear() {
    requests_.clear();
    modalTitles_.clear();
}

} // namespace support
