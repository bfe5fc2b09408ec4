#include "vcl/label.h"

#include "vcl/wincontrol.h"

#include <QLabel>

namespace vcl {

TLabel::TLabel(TWinControl* parent, const QString& name) : TControl(parent, name, new QLabel) {
    // Qt's accessible name of a label without one of its own is its text.
    Widget()->setAccessibleName(QString());
}

QString TLabel::Caption() const {
    return label()->text();
}

void TLabel::SetCaption(const QString& caption) {
    label()->setText(caption);
}

void TLabel::SetBold(bool bold) {
    QFont font = label()->font();
    font.setBold(bold);
    label()->setFont(font);
}

void TLabel::SetFocusControl(TWinControl* control) {
    label()->setBuddy(control->Widget());
    // Qt names a widget without a name of its own after the label whose buddy it is.
    if (control->AccessibleName().isEmpty()) {
        control->Widget()->setAccessibleName(QString());
    }
}

QLabel* TLabel::label() const {
    return static_cast<QLabel*>(Widget());
}

} // namespace vcl
