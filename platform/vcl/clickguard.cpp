#include "vcl/clickguard.h"

#include "vcl/focuswalk.h"
#include "vcl/form.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace vcl {

namespace {

class ClickGuard : public QObject {
public:
    using QObject::QObject;

protected:
    // The window gets the press before Qt gives the focus to the widget under it; by the
    // time the widget's press comes here, Qt has moved the focus and the walk has run.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) {
            return false;
        }
        if (watched->isWindowType()) {
            focusBeforePress_ = QApplication::focusWidget();
            return false;
        }
        if (!watched->isWidgetType()) {
            return false;
        }
        auto* target = dynamic_cast<TWinControl*>(ControlOf(static_cast<QWidget*>(watched)));
        if (!target || !target->Form() || !(target->Widget()->focusPolicy() & Qt::ClickFocus) ||
            !target->CanFocus()) {
            return false;
        }
        const bool hadFocus = focusBeforePress_ && ControlOf(focusBeforePress_) == target;
        return !target->Form()->Focus().AcceptClick(target, hadFocus);
    }

private:
    QPointer<QWidget> focusBeforePress_;
};

} // namespace

void InstallClickGuard() {
    static QPointer<ClickGuard> guard;
    if (!guard && qApp) {
        guard = new ClickGuard(qApp);
        qApp->installEventFilter(guard);
    }
}

} // namespace vcl
