/*
 * Moves a grid's current row and column by wheel and Tab, and keeps repainting down to what really
 * changed. The view and its CellPainter share a memory of what the cells on screen show:
 * dataChanged repaints only cells that differ from it, and row changes, resets and scrolling must
 * drop the entries that no longer match the pixels. The two headers save work likewise, one by
 * remembering its measured size, the other by copying one drawn section.
 */
#include "vcl/gridview.h"

#include "vcl/cellpainter.h"
#include "vcl/gridscrollbar.h"

#include <QAccessible>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace vcl {

namespace {

constexpr int indicatorWidth = 14;

} // namespace

GridView::GridView() {
    setHorizontalHeader(new TitleHeader(this));
    setVerticalHeader(new IndicatorHeader(this));
    setHorizontalScrollBar(new GridScrollBar(Qt::Horizontal));
    setVerticalScrollBar(new GridScrollBar(Qt::Vertical));
    painter_ = new CellPainter(this);
    setItemDelegate(painter_);
    // Wheel events over the bar go to the bar, not to the view, so the view has to filter them.
    verticalScrollBar()->installEventFilter(this);
}

bool GridView::focusNextPrevChild(bool next) {
    const QModelIndex current = currentIndex();
    if (tabKeyNavigation() && current.isValid()) {
        const int column = neighbourColumn(current.column(), next);
        if (column >= 0) {
            setCurrentIndex(current.siblingAtColumn(column));
            return true;
        }
    }
    // Calls QWidget's version, not QTableView's, which would turn Tab into a cell move again and
    // keep the focus in the grid.
    return QWidget::focusNextPrevChild(next);
}

bool GridView::edit(const QModelIndex&, EditTrigger, QEvent*) {
    return false;
}

void GridView::wheelEvent(QWheelEvent* event) {
    const int turned = event->angleDelta().y();
    if (turned == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    event->accept();
    // Adds up small turns with a common sign for both scrolling directions. With 120 units to a
    // notch, three turns of 50 make 150: one notch is acted on and 30 stay for the next event.
    // Division and remainder both round towards zero, so -150 gives -1 and -30.
    wheelTurned_ += event->inverted() ? -turned : turned;
    const int notches = wheelTurned_ / QWheelEvent::DefaultDeltasPerStep;
    wheelTurned_ %= QWheelEvent::DefaultDeltasPerStep;
    const QModelIndex current = currentIndex();
    if (notches == 0 || !current.isValid()) {
        return;
    }
    // A positive turn goes up, hence the subtraction: from row 2, five notches up stop at row 0. A
    // valid current index means there is at least one row, so the upper bound is never below 0.
    const int row = std::clamp(current.row() - notches, 0, model()->rowCount() - 1);
    if (row != current.row()) {
        setCurrentIndex(current.siblingAtRow(row));
    }
}

// The bar would scroll by its own step and move the current row to wherever that lands.
bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == verticalScrollBar() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void GridView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles) {
    // What the painter remembers holds only for what it painted itself.
    if (topLeft == bottomRight || !isVisible() || itemDelegate() != painter_ ||
        QAccessible::isActive()) {
        // A single changed cell is repainted by the base class, so the other remembered cells
        // still hold; a range handed to the base class makes the whole memory doubtful.
        if (topLeft != bottomRight) {
            painter_->ForgetShown();
        }
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // rowAt gives -1 when the rows end above the bottom edge; the changed range then sets the end.
    // For changed rows 0 to 99 with 10 to 29 in view, the loop visits 10 to 29.
    const int lastInView = rowAt(viewport()->height() - 1);
    const int first = std::max(topLeft.row(), rowAt(0));
    const int last = lastInView < 0 ? bottomRight.row() : std::min(bottomRight.row(), lastInView);
    const QRect inView = viewport()->rect();
    for (int row = first; row <= last; ++row) {
        for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
            const QModelIndex index = model()->index(row, column, topLeft.parent());
            const QRect cell = visualRect(index);
            // Columns scrolled out or hidden have no rectangle within the viewport and are skipped
            // before their data is read.
            if (cell.intersects(inView) && !painter_->Shows(index, index.data(Qt::DisplayRole))) {
                viewport()->update(cell);
            }
        }
    }
}

// Rows that come or go move the others to new numbers.
void GridView::rowsInserted(const QModelIndex& parent, int start, int end) {
    painter_->ForgetShown();
    QTableView::rowsInserted(parent, start, end);
}

void GridView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    painter_->ForgetShown();
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void GridView::reset() {
    painter_->ForgetShown();
    QTableView::reset();
}

// The rows in view keep their pixels, moved; those scrolled out lose theirs.
void GridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Read after the base class has scrolled, so these are the rows now in view; -1 again means
    // the last row ends above the bottom edge.
    const int last = rowAt(viewport()->height() - 1);
    painter_->ForgetRowsOutside(rowAt(0), last < 0 ? model()->rowCount() - 1 : last);
}

int GridView::neighbourColumn(int column, bool next) const {
    const QHeaderView* header = horizontalHeader();
    const int step = next ? 1 : -1;
    // Steps through places on screen, not column numbers, since the two differ once columns are
    // moved. With columns shown as 2, 0, 1, the next after 0 is 1; if 1 is hidden the result is -1
    // and Tab leaves the grid.
    for (int visual = header->visualIndex(column) + step; visual >= 0 && visual < header->count();
         visual += step) {
        const int section = header->logicalIndex(visual);
        if (!header->isSectionHidden(section)) {
            return section;
        }
    }
    return -1;
}

TitleHeader::TitleHeader(QTableView* view) : QHeaderView(Qt::Horizontal, view) {
    // A header made by hand does not take clicks by default, unlike the one QTableView makes for
    // itself.
    setSectionsClickable(true);
}

QSize TitleHeader::sizeHint() const {
    SizeKey key{{}, font(), style()};
    for (int section = 0; section < count(); ++section) {
        if (!isSectionHidden(section)) {
            key.titles << model()->headerData(section, orientation()).toString();
        }
    }
    // The size starts invalid, so the first call measures. Hidden titles are not in the key, so
    // hiding or showing a titled column also leads to a new measurement.
    if (!size_.isValid() || key != sizeKey_) {
        size_ = QHeaderView::sizeHint();
        sizeKey_ = std::move(key);
    }
    return size_;
}

void TitleHeader::currentChanged(const QModelIndex& current, const QModelIndex& old) {
    if (highlightSections()) {
        QHeaderView::currentChanged(current, old);
    }
}

void TitleHeader::selectionChanged(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
    if (highlightSections()) {
        QHeaderView::selectionChanged(selected, deselected);
    }
}

IndicatorHeader::IndicatorHeader(QTableView* view) : QHeaderView(Qt::Vertical, view), view_(view) {
    setSectionResizeMode(QHeaderView::Fixed);
}

// One row's height: the base class measures the row numbers' texts, which this column
// never shows, again after every change of the rows.
QSize IndicatorHeader::sizeHint() const {
    return QSize(indicatorWidth, defaultSectionSize());
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    // The arrow stays out of the shared drawing, otherwise it would be copied to other rows; it is
    // painted on top afterwards.
    sections_.Draw(*painter, rect.topLeft(),
                   StyleStamps::KeyOf(QStyle::CE_Header, option, style(), *painter),
                   [&](QPainter& onStamp, const QRect& stampRect) {
                       option.rect = stampRect;
                       style()->drawControl(QStyle::CE_Header, &option, &onStamp, this);
                   });
    // Without a current cell the row is -1, which matches no section, so no arrow is drawn.
    if (logicalIndex != view_->currentIndex().row()) {
        return;
    }
    const QPoint centre = rect.center();
    // In a section 14 wide and 20 high at the origin the centre is (6, 9), giving the points (3,
    // 5), (8, 9) and (3, 13): an arrow pointing right.
    const QPolygon arrow{{centre.x() - 3, centre.y() - 4},
                         {centre.x() + 2, centre.y()},
                         {centre.x() - 3, centre.y() + 4}};
    // The header paints its other sections with the same painter, so clip, brush and pen must be
    // put back.
    painter->save();
    painter->setClipRect(rect);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(palette().color(QPalette::WindowText));
    painter->setPen(Qt::NoPen);
    painter->drawPolygon(arrow);
    painter->restore();
}

} // namespace vcl
