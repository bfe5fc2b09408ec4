#pragma once
// The focus walk of one form. The form, not Qt, owns the focus position (a control, or
// the container a walk is passing through). A move from A to B runs the exit handlers of A and
// of each container it leaves, innermost first, up to the nearest container that also
// holds B; then the enter handlers of each container entered, outermost first, and of B.
// The position advances before each handler runs, so a handler that moves the focus walks
// from there, and the outer walk ends. A handler that raises ends the walk; the exception
// goes to the application's handler, never to whoever started the move. A refused move
// (a handler raised and moved no focus) puts the position back on the control the move
// started from, running no handler, so the next move runs the same exit handlers again.
//
// Qt's own moves (Tab, clicks) are followed after Qt made them; SetFocus from code walks
// first and gives Qt's focus only when the walk got through. Whenever a walk ends short of
// its target, Qt's focus goes where the position is (the origin, or the control a handler
// focused), entered by code, so the next key lands there. Qt moves made while a handler
// runs (its modal dialog opening and closing), moves to other windows and the focus coming
// back from them run no walk.
#include "vcl/events.h"

#include <QMetaObject>
#include <QPointer>

class QWidget;

namespace vcl {

class TForm;
class TWinControl;

class FocusWalk {
public:
    explicit FocusWalk(TForm& form);
    ~FocusWalk();
    FocusWalk(const FocusWalk&) = delete;
    FocusWalk& operator=(const FocusWalk&) = delete;

    // Nothing before the first move.
    TWinControl* Position() const { return position_; }
    void SetFocus(TWinControl* target);
    // Whether a press on target may act on it: the walk took the focus there. Qt moves no
    // focus for a press on the widget that had it already (hadFocus), so the walk for such
    // a press, when the position is elsewhere, happens here.
    bool AcceptClick(TWinControl* target, bool hadFocus);

    // Qt's focus moves while a pause lasts run no walk (a form being shown).
    class Pause {
    public:
        explicit Pause(FocusWalk& walk) : walk_(walk) { ++walk_.pauses_; }
        ~Pause() { --walk_.pauses_; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        FocusWalk& walk_;
    };

private:
    bool walk(TWinControl* target);
    // Qt's focus to the position, after a walk that ended short of its target.
    void settle();
    // Qt's focus to control, entered by code.
    void give(TWinControl* control);
    bool dispatch(const TNotifyEvent& handler, TWinControl* sender);
    void focusChanged(QWidget* old, QWidget* now);
    bool holds(const QWidget* widget) const;
    TWinControl* controlAt(const QWidget* widget) const;
    bool following() const { return handlers_ == 0 && pauses_ == 0; }

    TForm& form_;
    QPointer<TWinControl> position_;
    // Qt's focus as it last was inside the form.
    QPointer<QWidget> lastFocus_;
    int handlers_ = 0;
    int pauses_ = 0;
    quint64 moves_ = 0;
    QMetaObject::Connection connection_;
};

} // namespace vcl
