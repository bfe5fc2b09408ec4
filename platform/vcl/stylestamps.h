#pragma once
// Style drawings kept as pixmaps. Grid cells and row sections draw the same panel, frame or
// section over and over, differing only by where they stand; the style works out its
// colours and shapes again on every call. A stamp is drawn once for its size and state,
// on a transparent pixmap, and copied from then on; a stamp that drew nothing is not drawn
// at all. What a drawing depends on besides its size goes into its key.
#include <QHash>
#include <QPixmap>

#include <functional>

class QPainter;
class QStyle;
class QStyleOption;

namespace vcl {

class StyleStamps {
public:
    struct Key {
        int element = 0; // the style's element, and the caller's kind of drawing
        QSize size;
        qreal pixelRatio = 0;
        int state = 0;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        int variant = 0; // anything else the drawing depends on
        bool operator==(const Key&) const = default;
    };

    // The key of an option's drawing: its rectangle's size, its state, its palette.
    static Key KeyOf(int element, const QStyleOption& option, const QStyle* style,
                     const QPainter& painter, int variant = 0);

    // Copies the stamp of key to topLeft, drawing it first with draw (at the origin of a
    // rectangle of key.size) when it is not kept.
    void Draw(QPainter& painter, QPoint topLeft, const Key& key,
              const std::function<void(QPainter&, const QRect&)>& draw);

private:
    // Kept stamps, emptied when they grow past a screen's worth of states.
    QHash<Key, QPixmap> stamps_;
};

size_t qHash(const StyleStamps::Key& key, size_t seed = 0);

} // namespace vcl
