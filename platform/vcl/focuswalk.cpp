/*
 * Keeps a form's own focus position and runs exit and enter handlers as it moves. SetFocus walks
 * first and then gives Qt's focus; focusChanged and AcceptClick walk after Qt or the mouse has
 * acted. Both ways meet in walk, which calls handlers through dispatch and reports whether it
 * reached its target. The counters moves_, handlers_ and pauses_ let nested moves and Qt's side
 * effects be told apart from new moves.
 */
#include "vcl/focuswalk.h"

#include "vcl/application.h"
#include "vcl/clickguard.h"
#include "vcl/form.h"

#include <QApplication>

#include <vector>

namespace vcl {

namespace {

// The nearest container holding both; each counts as holding itself.
TWinControl* commonContainer(TWinControl* a, TWinControl* b) {
    for (TWinControl* x = a; x; x = x->Parent()) {
        for (TWinControl* y = b; y; y = y->Parent()) {
            if (x == y) {
                return x;
            }
        }
    }
    return nullptr;
}

} // namespace

FocusWalk::FocusWalk(TForm& form) : form_(form) {
    connection_ = QObject::connect(qApp, &QApplication::focusChanged,
                                   [this](QWidget* old, QWidget* now) { focusChanged(old, now); });
    InstallClickGuard();
}

FocusWalk::~FocusWalk() {
    QObject::disconnect(connection_);
}

void FocusWalk::SetFocus(TWinControl* target) {
    if (!target->CanFocus()) {
        return;
    }
    // A target that already holds the position needs no handlers, only Qt's focus.
    if (target != position_ && !walk(target)) {
        settle();
        return;
    }
    give(target);
}

bool FocusWalk::AcceptClick(TWinControl* target, bool hadFocus) {
    if (target != position_ && hadFocus && following()) {
        walk(target);
    }
    return target == position_;
}

bool FocusWalk::walk(TWinControl* target) {
    // Each walk takes a new number. If moves_ differs after a handler, that handler started a walk
    // of its own, and this one must stop without touching the position.
    const quint64 move = ++moves_;
    TWinControl* from = position_ ? position_.data() : &form_;
    TWinControl* common = commonContainer(from, target);
    if (!common) {
        return false;
    }
    // A refused move that no handler redirected never happened: the focus stays at its
    // origin, and the next move runs the same exit handlers again.
    const auto refused = [&] {
        if (moves_ == move) {
            position_ = from;
        }
        return false;
    };
    // From A in panel P to B in panel Q on the same form, this runs the exits of A and P; the loop
    // further down then enters Q and B. The common container itself gets neither.
    for (TWinControl* leaving = from; leaving != common; leaving = leaving->Parent()) {
        position_ = leaving->Parent();
        if (!dispatch(leaving->OnExit, leaving)) {
            return refused();
        }
        if (moves_ != move) {
            return false;
        }
    }
    std::vector<TWinControl*> entering;
    for (TWinControl* c = target; c != common; c = c->Parent()) {
        entering.push_back(c);
    }
    for (auto it = entering.rbegin(); it != entering.rend(); ++it) {
        position_ = *it;
        if (!dispatch((*it)->OnEnter, *it)) {
            return refused();
        }
        if (moves_ != move) {
            return false;
        }
    }
    position_ = target;
    return true;
}

bool FocusWalk::dispatch(const TNotifyEvent& handler, TWinControl* sender) {
    if (!handler) {
        return true;
    }
    // The handler may replace itself while it runs.
    const TNotifyEvent run = handler;
    // While this is above zero, focusChanged starts no walk, but a SetFocus called by the handler
    // still does.
    ++handlers_;
    const bool completed = Guard([&] { run(sender); });
    --handlers_;
    return completed;
}

void FocusWalk::focusChanged(QWidget* old, QWidget* now) {
    if (!now || !holds(now)) {
        return;
    }
    const QPointer<QWidget> previous = lastFocus_;
    lastFocus_ = now;
    if (!following()) {
        return;
    }
    TWinControl* target = controlAt(now);
    if (!target || target == &form_ || target == position_) {
        return;
    }
    // The focus came from outside the form to the widget that had it last, as when the window is
    // activated again.
    const bool cameBack = !(old && holds(old)) && now == previous;
    if (!cameBack && !walk(target)) {
        settle();
    }
}

void FocusWalk::settle() {
    if (position_ && position_->CanFocus()) {
        give(position_);
    }
}

void FocusWalk::give(TWinControl* control) {
    // Noted before Qt acts: in an inactive window the focus arrives only on activation, and then
    // counts as coming back.
    lastFocus_ = control->Widget();
    control->Widget()->setFocus(Qt::OtherFocusReason);
    control->EnteredByCode();
}

bool FocusWalk::holds(const QWidget* widget) const {
    const QWidget* formWidget = form_.Widget();
    return widget && formWidget && (widget == formWidget || formWidget->isAncestorOf(widget));
}

TWinControl* FocusWalk::controlAt(const QWidget* widget) const {
    if (!widget) {
        return nullptr;
    }
    TControl* control = ControlOf(widget);
    auto* container = dynamic_cast<TWinControl*>(control);
    if (!container && control) {
        // A control that is no TWinControl cannot hold the position, so its parent stands in for
        // it.
        container = control->Parent();
    }
    return container && container->Form() == &form_ ? container : nullptr;
}

} // namespace vcl
