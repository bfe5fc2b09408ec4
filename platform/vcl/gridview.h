#pragma once
// The table of a data grid. With Tab moving between columns, Tab and Shift+Tab go to the
// next visible column of the current row and leave the grid at the row's ends, so the
// focus is never trapped. The mouse wheel, over the rows or the vertical scroll bar, moves
// the current row one row per notch, as Up and Down do (a touchpad's small steps add up to
// a notch), and the view scrolls only as far as that row needs; it moves no focus. A
// sideways wheel scrolls the columns. Its cells are never edited in place, so no move, click or key
// asks the cell painter whether it would edit one. The indicator column marks the current
// row with an arrow. The cells are drawn by a CellPainter; the scroll bars are
// GridScrollBars. A change of a range of cells (new rows of a set) repaints only the cells
// in view whose value is not the one they show, where the base class repaints the whole
// viewport: a short list's new rows repeat many of its texts.
#include "vcl/stylestamps.h"

#include <QHeaderView>
#include <QTableView>

namespace vcl {

class CellPainter;

class GridView : public QTableView {
public:
    GridView();

protected:
    bool focusNextPrevChild(bool next) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = {}) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void reset() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int neighbourColumn(int column, bool next) const;

    CellPainter* painter_;

    // The part of a notch turned and not yet acted on, in eighths of a degree.
    int wheelTurned_ = 0;
};

// The column titles. Unless they highlight the current and selected cells' columns, a move
// of the current cell repaints none of them. Their size is measured again only when the
// titles, the font or the style change: the base class measures every title's text each
// time the grid lays its rows out, which a new number of rows makes it do.
class TitleHeader : public QHeaderView {
public:
    explicit TitleHeader(QTableView* view);
    QSize sizeHint() const override;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& old) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    // What the size depends on: the shown titles (the grid's model gives no icons, fonts
    // or sort marks), the font and the style.
    struct SizeKey {
        QStringList titles;
        QFont font;
        const QStyle* style = nullptr;
        bool operator==(const SizeKey&) const = default;
    };
    mutable SizeKey sizeKey_;
    mutable QSize size_;
};

class IndicatorHeader : public QHeaderView {
public:
    explicit IndicatorHeader(QTableView* view);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    // Every section looks the same but for the arrow, so the style draws one for its size
    // and state and the others are copies of it.
    mutable StyleStamps sections_;
    QTableView* view_;
};

} // namespace vcl
