#include "vcl/speedbutton.h"

#include "vcl/application.h"
#include "vcl/wincontrol.h"

#include <QToolButton>

namespace vcl {

TSpeedButton::TSpeedButton(TWinControl* parent, const QString& name)
    : TControl(parent, name, new QToolButton) {
    button()->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button(), &QToolButton::clicked, this, [this] { Guard([this] { Click(); }); });
}

QString TSpeedButton::Caption() const {
    return button()->text();
}

void TSpeedButton::SetCaption(const QString& caption) {
    button()->setText(caption);
    applyStyle();
    nameForReaders();
}

void TSpeedButton::SetHint(const QString& hint) {
    TControl::SetHint(hint);
    nameForReaders();
}

void TSpeedButton::SetIcon(const QIcon& icon) {
    button()->setIcon(icon);
    applyStyle();
}

void TSpeedButton::SetFlat(bool flat) {
    button()->setAutoRaise(flat);
}

void TSpeedButton::Click() {
    if (OnClick) {
        const TNotifyEvent handler = OnClick;
        handler(this);
    }
}

// Qt reads a button's caption when it has no accessible name of its own.
void TSpeedButton::nameForReaders() {
    if (AccessibleName().isEmpty()) {
        button()->setAccessibleName(Caption().isEmpty() ? Hint() : QString());
    }
}

QToolButton* TSpeedButton::button() const {
    return static_cast<QToolButton*>(Widget());
}

// Glyph and caption side by side when there are both; otherwise whichever there is.
void TSpeedButton::applyStyle() {
    const bool both = !button()->icon().isNull() && !button()->text().isEmpty();
    button()->setToolButtonStyle(both ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

} // namespace vcl
