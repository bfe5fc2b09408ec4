#include "vcl/colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace vcl {

QColor clInfoBk() {
    return QGuiApplication::palette().color(QPalette::ToolTipBase);
}

QColor clBtnFace() {
    return QGuiApplication::palette().color(QPalette::Button);
}

} // namespace vcl
