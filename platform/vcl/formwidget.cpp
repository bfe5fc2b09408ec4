/*
 * Hands Tab and close events of a form's window to the attached form, and falls back to plain
 * QWidget behaviour while none is attached.
 */
#include "vcl/formwidget.h"

#include "vcl/application.h"
#include "vcl/form.h"
#include "vcl/taborder.h"

#include <QApplication>
#include <QCloseEvent>

namespace vcl {

bool FormWidget::focusNextPrevChild(bool next) {
    if (!form_) {
        return QWidget::focusNextPrevChild(next);
    }
    TControl* current = ControlOf(QApplication::focusWidget());
    if (TWinControl* target = NextTabStop(*form_, dynamic_cast<TWinControl*>(current), next)) {
        target->Widget()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    // Reports the key as handled even when no tab stop was found; false would let Qt look for a
    // target by its own rules.
    return true;
}

void FormWidget::closeEvent(QCloseEvent* event) {
    if (!form_) {
        QWidget::closeEvent(event);
        return;
    }
    // Close hides, minimizes or frees the form itself.
    event->ignore();
    TForm* form = form_;
    Guard([form] { form->Close(); });
}

} // namespace vcl
