/*
 * Ties a control to its Qt widget and to its container. The constructor registers the control with
 * its parent and marks the widget with a property, which ControlOf() reads to get from a widget
 * back to its control. Changes to an aligned control's bounds, alignment or visibility go through
 * realignParent(), so the container lays out its children again.
 */
#include "vcl/control.h"

#include "vcl/wincontrol.h"

#include <algorithm>

namespace vcl {

namespace {

const char* const controlProperty = "vclControl";

} // namespace

TControl::TControl(TWinControl* parent, const QString& name, QWidget* widget)
    : TComponent(parent), parent_(parent), form_(parent ? parent->Form() : nullptr),
      widget_(widget), requested_(widget->geometry()) {
    setObjectName(name);
    widget->setObjectName(name);
    widget->setAccessibleName(name);
    widget->setProperty(controlProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    // A widget given a new parent is hidden by Qt, so it is shown again explicitly.
    if (parent) {
        widget->setParent(parent->Widget());
        widget->show();
        parent->controls_.push_back(this);
    }
}

// The control leaves its parent's list before the realignment, which would otherwise lay out a
// control being destroyed. widget_ is null if Qt has already deleted the widget.
TControl::~TControl() {
    if (parent_) {
        auto& siblings = parent_->controls_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    delete widget_;
    if (align_ != TAlign::alNone) {
        realignParent();
    }
}

void TControl::BecomeForm(TForm* form) {
    form_ = form;
    visible_ = false;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    requested_ = QRect(left, top, width, height);
    if (align_ == TAlign::alNone || !parent_) {
        widget_->setGeometry(requested_);
        if (auto* container = dynamic_cast<TWinControl*>(this)) {
            container->Realign();
        }
    } else {
        realignParent();
    }
}

void TControl::SetAccessibleName(const QString& name) {
    accessibleName_ = name;
    widget_->setAccessibleName(name);
}

void TControl::SetAlign(TAlign align) {
    align_ = align;
    realignParent();
}

// Reads the flag set on this widget itself; isEnabled() would also be false under a disabled
// container.
bool TControl::Enabled() const {
    return !widget_->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool enabled) {
    widget_->setEnabled(enabled);
}

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    widget_->setVisible(visible);
    if (align_ != TAlign::alNone) {
        realignParent();
    }
}

QString TControl::Hint() const {
    return widget_->toolTip();
}

void TControl::SetHint(const QString& hint) {
    widget_->setToolTip(hint);
}

// Input widgets fill with Base and plain ones with Window, so both are set.
void TControl::SetColor(QColor color) {
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
}

void TControl::realignParent() {
    if (parent_) {
        parent_->Realign();
    }
}

// Inner widgets carry no property: from a table's viewport the walk goes up to the table. Null
// when nothing is found.
TControl* ControlOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant control = w->property(controlProperty);
        if (control.isValid()) {
            return dynamic_cast<TControl*>(control.value<QObject*>());
        }
    }
    return nullptr;
}

} // namespace vcl
