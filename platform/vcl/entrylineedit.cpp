#include "vcl/entrylineedit.h"

#include <QFocusEvent>

namespace vcl {

void EntryLineEdit::SelectForTyping() {
    // An empty masked edit would show its blanks selected.
    if (text().isEmpty()) {
        home(false);
    } else {
        selectAll();
    }
}

void EntryLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        SelectForTyping();
        break;
    default:
        break;
    }
}

} // namespace vcl
