/*
 * Filters a control's key presses through its handler; the filter is a QObject child of the
 * control and so is destroyed with it.
 */
#include "vcl/keydownfilter.h"

#include "vcl/application.h"
#include "vcl/control.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace vcl {

KeyDownFilter::KeyDownFilter(TControl& control, const TKeyEvent& handler)
    : QObject(&control), control_(control), handler_(handler) {
    control.Widget()->installEventFilter(this);
}

bool KeyDownFilter::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !handler_) {
        return false;
    }
    const auto* press = static_cast<QKeyEvent*>(event);
    quint16 key = VirtualKey(press->key());
    // Zero here means the key has no virtual code, and the widget gets it untouched; zero after
    // the handler means it was consumed.
    if (key == 0) {
        return false;
    }
    const TShiftState shift = ShiftStateOf(press->modifiers(), QGuiApplication::mouseButtons());
    const TKeyEvent handler = handler_;
    const bool completed = Guard([&] { handler(&control_, key, shift); });
    return !completed || key == 0;
}

} // namespace vcl
