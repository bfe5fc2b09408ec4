/*
 * Selects the whole text on focus by keyboard or code; other reasons, such as a mouse click, keep
 * what QLineEdit did.
 */
#include "vcl/masklineedit.h"

#include <QFocusEvent>

namespace vcl {

void MaskLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        selectAll();
        break;
    default:
        break;
    }
}

} // namespace vcl
