#pragma once
// Paints a grid's cells: one line of text from the model's display role, aligned by its
// text-alignment role, elided at the cell's edge, over the style's item panel and under
// its focus frame, as the style's own item painter draws them. Each text is laid out once
// for its cell's size and kept, where the style's painter lays it out again for each of
// the rectangles it asks for, on every paint: a grid repaints the same texts as the
// current row moves. The item panel is the style's, drawn once for each size and state
// and copied (stylestamps.h). A text of several lines is left to the style's painter.
// It remembers the value each cell showed when last painted, so a view can leave a cell
// whose new value is the one it shows as it is (Shows()).
#include "vcl/stylestamps.h"

#include <QCache>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <map>

namespace vcl {

class CellPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ~CellPainter() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Whether index was last painted showing value; the view keeps the rows in step with
    // its pixels (ForgetRowsOutside, ForgetShown).
    bool Shows(const QModelIndex& index, const QVariant& value) const;
    // Forgets the rows out of view, whose pixels are gone, or every row.
    void ForgetRowsOutside(int first, int last);
    void ForgetShown();

    // What a text's layout depends on, besides the font.
    struct LayoutKey {
        QString text;
        QSize size;
        int alignment;
        int direction;
        int elideMode;
        bool operator==(const LayoutKey&) const = default;
    };

private:
    // The shown text (elided when it is wider than its cell), with its glyphs kept for
    // drawing, and how far below the text rectangle's top it starts.
    struct LaidOut {
        QTextLayout layout;
        int top = 0;
    };

    // The style's item panel for option, from the stamps.
    void drawPanel(QPainter& painter, const QStyleOptionViewItem& option,
                   const QStyle* style) const;

    const LaidOut& laidOut(const QStyleOptionViewItem& option, const LayoutKey& key,
                           const QRect& textRect) const;

    // Laid out in font_; emptied when the cells' font changes.
    mutable QCache<LayoutKey, LaidOut> layouts_{1024};
    mutable QFont font_;
    mutable StyleStamps panels_;
    // By row, then column: the display value painted last.
    mutable std::map<int, QList<QVariant>> shown_;
};

size_t qHash(const CellPainter::LayoutKey& key, size_t seed = 0);

} // namespace vcl
