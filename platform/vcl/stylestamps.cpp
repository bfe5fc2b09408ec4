/*
 * Caches style drawings by key: Draw looks the key up, renders a pixmap on a miss and copies the
 * result to the target painter. A key must cover whatever changes the look, since two drawings
 * with equal keys share one stamp.
 */
#include "vcl/stylestamps.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOption>

namespace vcl {

namespace {

constexpr qsizetype kMaxStamps = 64;

bool blank(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

size_t qHash(const StyleStamps::Key& key, size_t seed) {
    return qHashMulti(seed, key.element, key.size.width(), key.size.height(), key.pixelRatio,
                      key.state, key.palette, key.style, key.variant);
}

StyleStamps::Key StyleStamps::KeyOf(int element, const QStyleOption& option, const QStyle* style,
                                    const QPainter& painter, int variant) {
    return {element,
            option.rect.size(),
            painter.device()->devicePixelRatioF(),
            static_cast<int>(option.state),
            option.palette.cacheKey(),
            style,
            variant};
}

void StyleStamps::Draw(QPainter& painter, QPoint topLeft, const Key& key,
                       const std::function<void(QPainter&, const QRect&)>& draw) {
    auto found = stamps_.constFind(key);
    if (found == stamps_.constEnd()) {
        // At 64 entries the whole cache is dropped before the insert, so it never holds more.
        if (stamps_.size() >= kMaxStamps) {
            stamps_.clear();
        }
        // A 100 by 20 key at ratio 1.5 gets 150 by 30 device pixels, while draw still works in 100
        // by 20.
        QPixmap stamp(key.size * key.pixelRatio);
        stamp.setDevicePixelRatio(key.pixelRatio);
        stamp.fill(Qt::transparent);
        {
            QPainter stampPainter(&stamp);
            draw(stampPainter, QRect(QPoint(0, 0), key.size));
        }
        // A blank result is kept as a null pixmap, so later calls skip both the drawing and the
        // copying.
        found = stamps_.insert(key, blank(stamp) ? QPixmap() : stamp);
    }
    if (!found->isNull()) {
        painter.drawPixmap(topLeft, *found);
    }
}

} // namespace vcl
