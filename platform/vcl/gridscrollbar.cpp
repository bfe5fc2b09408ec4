/*
 * Leaves out the base class's repaint while the bar's look still matches the last painted one.
 */
#include "vcl/gridscrollbar.h"

#include <QStyleOptionSlider>

namespace vcl {

GridScrollBar::GridScrollBar(Qt::Orientation orientation) : QScrollBar(orientation) {}

void GridScrollBar::sliderChange(SliderChange change) {
    // Comparing with the last paint, not the last change, lets small moves add up until the slider
    // shifts.
    if (change == SliderOrientationChange || look() != painted_) {
        QScrollBar::sliderChange(change);
    }
}

void GridScrollBar::paintEvent(QPaintEvent* event) {
    painted_ = look();
    QScrollBar::paintEvent(event);
}

GridScrollBar::Look GridScrollBar::look() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum()};
}

} // namespace vcl
