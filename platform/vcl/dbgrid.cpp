#include "vcl/dbgrid.h"

#include "datasnap/datasource.h"
#include "vcl/application.h"
#include "vcl/gridview.h"
#include "vcl/keydownfilter.h"

namespace vcl {

TDBGrid::TDBGrid(TWinControl* parent, const QString& name)
    : TWinControl(parent, name, new GridView) {
    QTableView* view = View();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setTabKeyNavigation(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    new KeyDownFilter(*this, OnKeyDown);
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetColumns(std::vector<TColumn> columns) {
    columns_ = std::move(columns);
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
        header->setSectionHidden(section, !columns_.empty());
    }
    int visual = 0;
    for (const TColumn& column : columns_) {
        const int section = sectionOf(column.FieldName);
        if (section < 0) {
            continue;
        }
        header->moveSection(header->visualIndex(section), visual++);
        header->setSectionHidden(section, !column.Visible);
        if (column.Width >= 0) {
            header->resizeSection(section, column.Width);
        }
    }
}

void TDBGrid::followCursor(int row) {
    QTableView* view = View();
    following_ = true;
    if (row < 0) {
        view->selectionModel()->clear();
    } else {
        const QModelIndex current = view->currentIndex();
        const bool keepColumn =
            current.isValid() && !view->horizontalHeader()->isSectionHidden(current.column());
        const int column = keepColumn ? current.column() : firstVisibleColumn();
        const QModelIndex index = view->model()->index(row, column);
        view->setCurrentIndex(index);
        view->scrollTo(index);
    }
    view->verticalHeader()->viewport()->update();
    following_ = false;
}

void TDBGrid::operatorMoved(const QModelIndex& current) {
    View()->verticalHeader()->viewport()->update();
    if (following_ || !current.isValid() || !source_) {
        return;
    }
    ds::DataSetModel* model = source_->Model();
    if (current.row() != model->CurrentRow()) {
        Guard([model, row = current.row()] { model->MoveToRow(row); });
    }
}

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
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (!header->isSectionHidden(section)) {
            return section;
        }
    }
    return 0;
}

} // namespace vcl
