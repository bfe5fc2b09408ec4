#include "vcl/label.h"

#include "vcl/wincontrol.h"

#include <QLabel>

namespace vcl {

TLabel::TLabel(TWinControl* parent, const QString& name) : TControl(parent, name, new QLabel) {}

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

QLabel* TLabel::label() const {
    return static_cast<QLabel*>(Widget());
}

} // namespace vcl
