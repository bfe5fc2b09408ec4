/*
 * Shows a data source's model in a table view and keeps the view's current cell and the model's
 * current row in step. Binding a source connects both directions: followCursor carries the model's
 * row to the view, while operatorMoved and scrollBarMoved turn input into MoveToRow calls run
 * through Guard. The following_ flag keeps the first direction from setting off the second. The
 * column list is kept apart from the model, so it is applied again after a bind and after a model
 * reset.
 */
#include "vcl/dbgrid.h"

#include "datasnap/datasource.h"
#include "vcl/application.h"
#include "vcl/gridview.h"
#include "vcl/keydownfilter.h"

#include <QScrollBar>

#include <algorithm>

namespace {

// Above and below a cell's one line of text.
constexpr int rowPadding = 6;

} // namespace

namespace vcl {

TDBGrid::TDBGrid(TWinControl* parent, const QString& name)
    : TWinControl(parent, name, new GridView) {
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
    // Measured after setFont, so the height belongs to the narrowed font: a font height of 15
    // gives rows of 21.
    rows->setDefaultSectionSize(view->fontMetrics().height() + rowPadding);
    QScrollBar* bar = view->verticalScrollBar();
    // actionTriggered comes when the slider position has changed but the bar's value has not, so
    // scrollBarMoved can still undo the bar's own step.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, this,
                     [this](int action) { scrollBarMoved(action); });
    // Moves during a drag are ignored, so letting the thumb go is passed on as one final
    // SliderMove.
    QObject::connect(bar, &QAbstractSlider::sliderReleased, this,
                     [this] { scrollBarMoved(QAbstractSlider::SliderMove); });
    new KeyDownFilter(*this, OnKeyDown);
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetColumns(std::vector<TColumn> columns) {
    columns_ = std::move(columns);
    // Columns may be set before there is a model: applyColumns then does nothing, and bind applies
    // them later.
    applyColumns();
}

void TDBGrid::SetDataSource(ds::TDataSource* source) {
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
    // Destroying the old context object cuts the connections made for the previous source. It
    // comes first, so that switching models below cannot reach operatorMoved.
    binding_ = std::make_unique<QObject>();
    QTableView* view = View();
    ds::DataSetModel* model = source_ ? source_->Model() : nullptr;
    // Qt leaves the replaced selection model to whoever set it.
    QItemSelectionModel* replaced = view->selectionModel();
    view->setModel(model);
    delete replaced;
    if (!model) {
        return;
    }
    QObject* context = binding_.get();
    // After the header's own reset, which starts new sections over when the fields change.
    QObject::connect(model, &QAbstractItemModel::modelReset, context, [this] { applyColumns(); });
    QObject::connect(model, &ds::DataSetModel::CurrentRowChanged, context,
                     [this](int row) { followCursor(row); });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, context,
                     [this](const QModelIndex& current) { operatorMoved(current); });
    // Columns go first, because followCursor chooses a column by which sections are hidden.
    applyColumns();
    followCursor(model->CurrentRow());
}

void TDBGrid::applyColumns() {
    const QAbstractItemModel* model = View()->model();
    if (!model) {
        return;
    }
    QHeaderView* header = View()->horizontalHeader();
    for (int section = 0; section < model->columnCount(); ++section) {
        // With a list, each section starts hidden and the loop below brings back the listed ones;
        // with an empty list all are shown.
        header->setSectionHidden(section, !columns_.empty());
    }
    int visual = 0;
    for (const TColumn& column : columns_) {
        const int section = sectionOf(column.FieldName);
        if (section < 0) {
            continue;
        }
        // moveSection takes places on screen, not section numbers. With fields A, B, C and the
        // list C, X, A, field C goes to place 0, the unknown X uses up no place, and A goes to
        // place 1.
        header->moveSection(header->visualIndex(section), visual++);
        header->setSectionHidden(section, !column.Visible);
        // Must follow the unhiding above, as a hidden section gives a size hint of 0. A width of
        // 40 under a title needing 55 becomes 55; a negative width leaves the size alone.
        if (column.Width >= 0) {
            header->resizeSection(section,
                                  std::max(column.Width, header->sectionSizeHint(section)));
        }
    }
}

void TDBGrid::followCursor(int row) {
    QTableView* view = View();
    // The selection model signals currentChanged while the calls below run; the flag makes
    // operatorMoved ignore it, so the data set is not moved a second time.
    following_ = true;
    if (row < 0) {
        view->selectionModel()->clear();
    } else {
        const QModelIndex current = view->currentIndex();
        // The operator's column is kept when only the row changes, unless a new column list has
        // hidden it.
        const bool keepColumn =
            current.isValid() && !view->horizontalHeader()->isSectionHidden(current.column());
        const int column = keepColumn ? current.column() : firstVisibleColumn();
        const QModelIndex index = view->model()->index(row, column);
        view->setCurrentIndex(index);
        // Setting an index that is current already signals no change, so the scroll is asked for
        // outright.
        view->scrollTo(index);
    }
    following_ = false;
}

void TDBGrid::operatorMoved(const QModelIndex& current) {
    if (following_ || !current.isValid() || !source_) {
        return;
    }
    ds::DataSetModel* model = source_->Model();
    // Moves from column to column within a row also arrive here and must not move the data set.
    if (current.row() != model->CurrentRow()) {
        Guard([model, row = current.row()] { model->MoveToRow(row); });
    }
}

void TDBGrid::scrollBarMoved(int action) {
    QScrollBar* bar = View()->verticalScrollBar();
    ds::DataSetModel* model = source_ ? source_->Model() : nullptr;
    const int count = model ? model->rowCount() : 0;
    // While the thumb is held down the row stays put; the release calls this again with the slider
    // no longer down.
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
        // Scales the thumb's place to a row: with 101 rows, a maximum of 80 and the thumb at 40,
        // this gives 40 * 100 / 80 = row 50. A maximum of 0 means there is nothing to scroll, and
        // would divide by zero.
        row = bar->maximum() > 0 ? bar->sliderPosition() * (count - 1) / bar->maximum() : 0;
        break;
    default:
        return;
    }
    if (action != QAbstractSlider::SliderMove) {
        // The grid scrolls as far as the new row needs, not by the bar's own step.
        bar->setSliderPosition(bar->value());
    }
    // A step or page past either end stops at the first or last row; if that is the current row,
    // nothing moves.
    row = std::clamp(row, 0, count - 1);
    if (row != current) {
        Guard([model, row] { model->MoveToRow(row); });
    }
}

// Matches the field's name, not the title on display, ignoring case; the first match wins. Needs a
// model, which applyColumns has checked.
int TDBGrid::sectionOf(const QString& fieldName) const {
    const QAbstractItemModel* model = View()->model();
    for (int section = 0; section < model->columnCount(); ++section) {
        const QString name =
            model->headerData(section, Qt::Horizontal, ds::DataSetModel::FieldNameRole).toString();
        if (name.compare(fieldName, Qt::CaseInsensitive) == 0) {
            return section;
        }
    }
    return -1;
}

int TDBGrid::firstVisibleColumn() const {
    const QHeaderView* header = View()->horizontalHeader();
    // Goes by the order on screen, which applyColumns may have made different from the model's.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (!header->isSectionHidden(section)) {
            return section;
        }
    }
    return 0;
}

} // namespace vcl
