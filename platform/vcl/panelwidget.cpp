/*
 * Draws a frame first and then the caption over it, centred in the area inside the frame.
 */
#include "vcl/panelwidget.h"

#include <QPainter>

namespace vcl {

void PanelWidget::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void PanelWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!caption_.isEmpty()) {
        QPainter painter(this);
        painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
    }
}

} // namespace vcl
