#pragma once
// The table of a data grid. With Tab moving between columns, Tab and Shift+Tab go to the
// next visible column of the current row and leave the grid at the row's ends, so the
// focus is never trapped. The indicator column marks the current row with an arrow.
#include <QHeaderView>
#include <QTableView>

namespace vcl {

class GridView : public QTableView {
public:
    GridView();

protected:
    bool focusNextPrevChild(bool next) override;

private:
    int neighbourColumn(int column, bool next) const;
};

class IndicatorHeader : public QHeaderView {
public:
    explicit IndicatorHeader(QTableView* view);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QTableView* view_;
};

} // namespace vcl
