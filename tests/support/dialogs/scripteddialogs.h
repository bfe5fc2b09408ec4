#pragma once
// A dialog service for tests, installed for as long as it lives (the real dialogs come
// back when it goes). Every message box is recorded in order and answered from the queue
// of answers, or with the default answer (mrOk unless set) once the queue is empty. Modal
// dialogs are recorded by window title and handed to the test's function, which drives
// them (e.g. with QTest keys) and returns their result; no event loop runs and nothing is
// shown unless the function shows it. With no function a modal dialog is rejected.
#include "vcl/dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace support {

class ScriptedDialogs : public vcl::DialogService {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    int MessageDlg(const vcl::MessageRequest& request) override;
    int ExecModal(QDialog& dialog) override;

    // Answers for the next message boxes, in order.
    void answer(int result) { answers_.push_back(result); }
    void setDefaultAnswer(int result) { defaultAnswer_ = result; }
    void setModalHandler(std::function<int(QDialog&)> handler) { modal_ = std::move(handler); }

    const std::vector<vcl::MessageRequest>& requests() const { return requests_; }
    QStringList texts() const;
    const QStringList& modalTitles() const { return modalTitles_; }
    // Forgets what was recorded; queued answers stay.
    void clear();

private:
    std::vector<vcl::MessageRequest> requests_;
    std::deque<int> answers_;
    int defaultAnswer_ = vcl::mrOk;
    std::function<int(QDialog&)> modal_;
    QStringList modalTitles_;
};

} // namespace support
