/*
 * Keeps a table view and a data set's current row in step. bind() connects the source's model to
 * the view: CurrentRowChanged leads to followCursor(), which moves the view, while the view's
 * currentChanged leads to operatorMoved(), which moves the data set. The flag following_ breaks
 * the circle between the two. Scroll bar actions are turned into row moves in scrollBarMoved(),
 * and the view then follows like after any other move. Columns pass through shown_, whose resets
 * bring the widths back.
 */
#include "vcl/dbgrid.h"

#include "datasnap/datasource.h"
#include "vcl/application.h"
#include "vcl/gridview.h"
#include "vcl/keydownfilter.h"
#include "vcl/showncolumns.h"

#include <QScrollBar>

#include <algorithm>

namespace {

// Above and below a cell's one line of text.
constexpr int rowPadding = 6;

} // namespace

namespace vcl {

TDBGrid::TDBGrid(TWinControl* parent, const QString& name)
    : TWinControl(parent, name, new GridView), shown_(new ShownColumns(this)) {
    QTableView* view = View();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setTabKeyNavigation(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setHighlightSections(false);
    view->setWordWrap(false);
    // Only the stretch is set, so the rest of the font still comes from the form.
    QFont narrow;
    narrow.setStretch(QFont::SemiCondensed);
    view->setFont(narrow);
    QHeaderView* rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Measured after the narrow font is set, as the row height depends on it: a font 17 high gives
    // rows of 23.
    rows->setDefaultSectionSize(view->fontMetrics().height() + rowPadding);
    QScrollBar* bar = view->verticalScrollBar();
    QObject::connect(bar, &QAbstractSlider::actionTriggered, this,
                     [this](int action) { scrollBarMoved(action); });
    // Moves of the thumb are ignored while it is held, so its release is reported as one more
    // move; by then the bar no longer counts as pressed.
    QObject::connect(bar, &QAbstractSlider::sliderReleased, this,
                     [this] { scrollBarMoved(QAbstractSlider::SliderMove); });
    view->setModel(shown_);
    new KeyDownFilter(*this, OnKeyDown);
}

TDBGrid::~TDBGrid() = default;

// Only the field names go to shown_ here; the widths are applied by bind() and at each reset of
// shown_.
void TDBGrid::SetColumns(std::vector<TColumn> columns) {
    columns_ = std::move(columns);
    applyColumns();
}

void TDBGrid::SetDataSource(datasnap::TDataSource* source) {
    source_ = source;
    bind();
}

void TDBGrid::SetRowSelect(bool rowSelect) {
    View()->setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows
                                           : QAbstractItemView::SelectItems);
}

void TDBGrid::SetIndicator(bool indicator) {
    View()->verticalHeader()->setVisible(indicator);
}

void TDBGrid::SetTabsMoveBetweenColumns(bool tabs) {
    View()->setTabKeyNavigation(tabs);
}

QTableView* TDBGrid::View() const {
    return static_cast<QTableView*>(Widget());
}

void TDBGrid::bind() {
    // Destroying the old context object drops the connections to the previous source. It comes
    // before the model changes, so the old handlers do not run in the middle of the switch.
    binding_ = std::make_unique<QObject>();
    QTableView* view = View();
    datasnap::DataSetModel* model = source_ ? source_->Model() : nullptr;
    shown_->setSourceModel(model);
    if (!model) {
        return;
    }
    QObject* context = binding_.get();
    // After the header's own reset, which starts new sections over when the fields change.
    QObject::connect(shown_, &QAbstractItemModel::modelReset, context, [this] { applyWidths(); });
    QObject::connect(model, &datasnap::DataSetModel::ContentReplaced, context,
                     [this] { startOver_ = true; });
    QObject::connect(model, &datasnap::DataSetModel::CurrentRowChanged, context,
                     [this](int row) { followCursor(row); });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, context,
                     [this](const QModelIndex& current) { operatorMoved(current); });
    // The model was set before these connections existed, so its widths and current row are
    // brought in by hand.
    applyWidths();
    followCursor(model->CurrentRow());
}

void TDBGrid::applyColumns() {
    QStringList names;
    for (const TColumn& column : columns_) {
        if (column.Visible) {
            names << column.FieldName;
        }
    }
    // Tests the given columns, not the visible names: when all the given columns are hidden, an
    // empty list is passed on instead of every field being shown.
    if (columns_.empty()) {
        shown_->ShowEveryField();
    } else {
        shown_->SetFields(names);
    }
}

void TDBGrid::applyWidths() {
    QHeaderView* header = View()->horizontalHeader();
    for (const TColumn& column : columns_) {
        const int section = sectionOf(column.FieldName);
        // Hidden and unknown fields have no section, and a width of -1 leaves the default. A width
        // of 40 under a title that needs 62 becomes 62.
        if (section >= 0 && column.Width >= 0) {
            header->resizeSection(section,
                                  std::max(column.Width, header->sectionSizeHint(section)));
        }
    }
}

void TDBGrid::followCursor(int row) {
    QTableView* view = View();
    // Setting the current index emits currentChanged at once; without this flag operatorMoved()
    // would take that for the operator's move.
    following_ = true;
    if (row < 0) {
        // Clears the current index as well as the selection, since a negative row means there is
        // no current one.
        view->selectionModel()->clear();
    } else {
        const QModelIndex current = view->currentIndex();
        // The column is kept: from column 2, a move to row 7 goes to (7, 2), but to (7, 0) after
        // the content was replaced.
        const QModelIndex index =
            view->model()->index(row, current.isValid() && !startOver_ ? current.column() : 0);
        view->setCurrentIndex(index);
        view->scrollTo(index);
    }
    following_ = false;
    startOver_ = false;
}

void TDBGrid::operatorMoved(const QModelIndex& current) {
    if (following_ || !current.isValid() || !source_) {
        return;
    }
    datasnap::DataSetModel* model = source_->Model();
    // A move between columns of the same row does not concern the data set.
    if (current.row() != model->CurrentRow()) {
        Guard([model, row = current.row()] { model->MoveToRow(row); });
    }
}

// The bar emits actionTriggered after changing its slider position but before taking its value
// from it, so the position can still be changed here.
void TDBGrid::scrollBarMoved(int action) {
    QScrollBar* bar = View()->verticalScrollBar();
    datasnap::DataSetModel* model = source_ ? source_->Model() : nullptr;
    const int count = model ? model->rowCount() : 0;
    // An empty set has no row to go to, and the clamp below needs count to be at least 1.
    if (count == 0 || (action == QAbstractSlider::SliderMove && bar->isSliderDown())) {
        return;
    }
    const int current = std::max(0, model->CurrentRow());
    const int page = std::max(1, bar->pageStep());
    int row = current;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        row = current + 1;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        row = current - 1;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        row = current + page;
        break;
    case QAbstractSlider::SliderPageStepSub:
        row = current - page;
        break;
    case QAbstractSlider::SliderToMinimum:
        row = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        row = count - 1;
        break;
    case QAbstractSlider::SliderMove:
        // Scales the thumb's place to the rows, multiplying first to keep precision: position 30
        // of 90 with 100 rows gives 30 * 99 / 90 = 33, and position 90 gives the last row, 99. A
        // bar with no range gives row 0.
        row = bar->maximum() > 0 ? bar->sliderPosition() * (count - 1) / bar->maximum() : 0;
        break;
    default:
        return;
    }
    if (action != QAbstractSlider::SliderMove) {
        // The grid scrolls as far as the new row needs, not by the bar's own step.
        bar->setSliderPosition(bar->value());
    }
    // Steps past an end stop there: a page of 10 from row 95 of 100 gives 105, held to 99. At the
    // last row a further step changes nothing, so the data set is not called.
    row = std::clamp(row, 0, count - 1);
    if (row != current) {
        Guard([model, row] { model->MoveToRow(row); });
    }
}

// Compares field names, not the titles shown, and ignores case; the first match wins.
int TDBGrid::sectionOf(const QString& fieldName) const {
    for (int section = 0; section < shown_->columnCount(); ++section) {
        const QString name =
            shown_->headerData(section, Qt::Horizontal, datasnap::DataSetModel::FieldNameRole)
                .toString();
        if (name.compare(fieldName, Qt::CaseInsensitive) == 0) {
            return section;
        }
    }
    return -1;
}

} // namespace vcl
