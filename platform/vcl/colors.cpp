/*
 * Reads the colours from the application's palette at each call, so a changed palette shows in the
 * next one.
 */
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

QColor clGrayText() {
    const QPalette palette = QGuiApplication::palette();
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor face = palette.color(QPalette::Button);
    // Three parts text to two parts face: black on a face of 240 gives (0 + 480) / 5 = 96.
    const auto mix = [](int ofText, int ofFace) { return (ofText * 3 + ofFace * 2) / 5; };
    return QColor(mix(text.red(), face.red()), mix(text.green(), face.green()),
                  mix(text.blue(), face.blue()));
}

} // namespace vcl
