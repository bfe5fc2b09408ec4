#pragma once
// The line edit of the edits: entered by keyboard (Tab, Shift+Tab, a shortcut) it selects
// all of its text, so what the operator types next replaces it, where Qt would put a
// masked edit's cursor on its first blank; a mouse click places the cursor, and the focus
// coming back from another window keeps the selection. Entering by code: TCustomEdit.
#include <QLineEdit>

namespace vcl {

class EntryLineEdit : public QLineEdit {
public:
    // Selects all of the text, or puts the cursor at the start when there is none.
    void SelectForTyping();

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace vcl
