#pragma once
// Paints a grid's cells: one line of text from the model's display role, aligned by its
// text-alignment role, elided at the cell's edge, over the style's item panel and under
// its focus frame. The text is laid out once per cell, where the style's own item painter
// lays it out again for each of the rectangles it asks for. A text of several lines is left
// to the style's painter.
#include <QStyledItemDelegate>

namespace vcl {

class CellPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace vcl
