/*
 * Keeps a container's children, passes focus requests to the form's walk and lays the children out
 * again when the widget is resized. The resize is seen through an event filter that the
 * constructor installs on the control's own widget.
 */
#include "vcl/wincontrol.h"

#include "vcl/alignment.h"
#include "vcl/focuswalk.h"
#include "vcl/form.h"

#include <QEvent>

#include <algorithm>

namespace vcl {

namespace {

int winControlsIn(const std::vector<TControl*>& controls) {
    return static_cast<int>(std::count_if(controls.begin(), controls.end(), [](TControl* c) {
        return dynamic_cast<TWinControl*>(c) != nullptr;
    }));
}

} // namespace

// The initial tab order comes from the number of such controls in the parent, so siblings created
// later sort after earlier ones until someone renumbers them.
TWinControl::TWinControl(TWinControl* parent, const QString& name, QWidget* widget)
    : TControl(parent, name, widget), tabOrder_(parent ? winControlsIn(parent->controls_) : 0),
      tabStop_(widget->focusPolicy() & Qt::TabFocus) {
    widget->installEventFilter(this);
}

TWinControl::~TWinControl() {
    // Children go first, while this container is still whole.
    const std::vector<TControl*> children = std::move(controls_);
    controls_.clear();
    for (TControl* child : children) {
        // The link is cut first, so the child's destructor finds no parent to go back to while the
        // list is being walked.
        child->parent_ = nullptr;
        delete child;
    }
}

bool TWinControl::SetFocus() {
    TForm* form = Form();
    if (!form) {
        return false;
    }
    form->Focus().SetFocus(this);
    // Handlers may have moved the focus elsewhere, so the answer is read from the form after the
    // walk.
    return form->ActiveControl() == this;
}

bool TWinControl::Focused() const {
    const QWidget* widget = Widget();
    // This holds even while the window is inactive, since Qt remembers the focus widget for each
    // window.
    return widget->window()->focusWidget() == widget;
}

bool TWinControl::CanFocus() const {
    const QWidget* widget = Widget();
    return widget->focusPolicy() != Qt::NoFocus && widget->isVisible() && widget->isEnabled();
}

void TWinControl::Realign() {
    AlignControls(ClientRect(), controls_);
}

QRect TWinControl::ClientRect() const {
    return Widget()->contentsRect();
}

bool TWinControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Widget() && event->type() == QEvent::Resize) {
        Realign();
    }
    // False lets the widget handle the event itself as well.
    return false;
}

} // namespace vcl
