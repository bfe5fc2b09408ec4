/*
 * Watches the events of the whole application and swallows refused presses. A focus-in caused by
 * the mouse is remembered, and the press that follows asks the form's focus walk whether the click
 * is accepted.
 */
#include "vcl/clickguard.h"

#include "vcl/focuswalk.h"
#include "vcl/form.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>

namespace vcl {

namespace {

class ClickGuard : public QObject {
public:
    using QObject::QObject;

protected:
    // By the time the application's filters see a press, Qt has given the focus to the
    // widget under it (telling it so with a mouse-reason focus-in) and the walk has run.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
                focusedByPress_ = widget;
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return !accepted(widget);
        default:
            return false;
        }
    }

private:
    bool accepted(QWidget* widget) {
        // Taken and cleared at once, so the next press is not judged by this one's focus change.
        const QPointer<QWidget> focusedByPress = focusedByPress_;
        focusedByPress_ = nullptr;
        auto* target = dynamic_cast<TWinControl*>(ControlOf(widget));
        // A press on something that cannot take the focus by a click goes through.
        if (!target || !target->Form() || !(target->Widget()->focusPolicy() & Qt::ClickFocus) ||
            !target->CanFocus()) {
            return true;
        }
        // Focus that came with this very press does not count as held before, although the target
        // is the focus widget by now.
        const bool hadFocus = !(focusedByPress && ControlOf(focusedByPress) == target) &&
                              ControlOf(QApplication::focusWidget()) == target;
        return target->Form()->Focus().AcceptClick(target, hadFocus);
    }

    QPointer<QWidget> focusedByPress_;
};

} // namespace

void InstallClickGuard() {
    // Becomes null when the application deletes the guard, so a later application object can get
    // its own.
    static QPointer<ClickGuard> guard;
    if (!guard && qApp) {
        guard = new ClickGuard(qApp);
        qApp->installEventFilter(guard);
    }
}

} // namespace vcl
