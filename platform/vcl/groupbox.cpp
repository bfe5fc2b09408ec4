/*
 * Wraps a QGroupBox as a container and takes the area for aligned children from the widget's
 * style, so it follows the title and frame as drawn.
 */
#include "vcl/groupbox.h"

#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace vcl {

TGroupBox::TGroupBox(TWinControl* parent, const QString& name)
    : TWinControl(parent, name, new QGroupBox) {}

QString TGroupBox::Caption() const {
    return box()->title();
}

void TGroupBox::SetCaption(const QString& caption) {
    box()->setTitle(caption);
    // The title takes part in the contents rectangle, so the children are laid out again.
    Realign();
}

QRect TGroupBox::ClientRect() const {
    QStyleOptionGroupBox option;
    // The option is filled by hand because QGroupBox's own initStyleOption is protected.
    option.initFrom(box());
    option.text = box()->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box()->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents,
                                          box());
}

QGroupBox* TGroupBox::box() const {
    return static_cast<QGroupBox*>(Widget());
}

} // namespace vcl
