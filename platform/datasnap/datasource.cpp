#include "datasnap/datasource.h"

#include "datasnap/formats.h"

#include <algorithm>

namespace datasnap {

DataSetModel::DataSetModel(TDataSet* set, QObject* parent)
    : QAbstractTableModel(parent), set_(set) {
    connect(set, &TDataSet::ContentAboutToReset, this, &DataSetModel::contentAboutToReset);
    connect(set, &TDataSet::ContentReset, this, &DataSetModel::contentReset);
    connect(set, &TDataSet::RowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(set, &TDataSet::RowInserted, this, [this] {
        rows_ = set_->RecordCount();
        endInsertRows();
    });
    connect(set, &TDataSet::RowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(set, &TDataSet::RowRemoved, this, [this] {
        rows_ = set_->RecordCount();
        endRemoveRows();
    });
    connect(set, &TDataSet::RowsChanged, this, [this](int first, int last) {
        if (columnCount() > 0) {
            Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
        }
    });
    connect(set, &TDataSet::CursorMoved, this, &DataSetModel::CurrentRowChanged);
    connect(set, &QObject::destroyed, this, [this] {
        beginResetModel();
        rows_ = 0;
        endResetModel();
    });
    rows_ = set->RecordCount();
}

void DataSetModel::contentAboutToReset(bool fieldsChange) {
    if (fieldsChange) {
        beginResetModel();
    }
}

// The rows both contents have are announced as changed, the rest as inserted or removed:
// a view keeps its place, sections and selection for them instead of building them again.
// Before rows are removed, the views are told the new current row, which the removal then
// leaves alone: a removal that took the view's current row would move it, and the view
// would move the set there.
void DataSetModel::contentReset(bool fieldsChange) {
    const int rows = set_->RecordCount();
    if (fieldsChange) {
        rows_ = rows;
        endResetModel();
        Q_EMIT CurrentRowChanged(set_->CurrentRow());
        return;
    }
    const int kept = std::min(rows, rows_);
    const bool fewer = rows < rows_;
    Q_EMIT ContentReplaced();
    if (fewer) {
        Q_EMIT CurrentRowChanged(set_->CurrentRow());
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    } else if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
    if (kept > 0 && columnCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(kept - 1, columnCount() - 1));
    }
    if (!fewer) {
        Q_EMIT CurrentRowChanged(set_->CurrentRow());
    }
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !set_ ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !set_ ? 0 : static_cast<int>(set_->Fields().size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    // Between a new content and its announcement the views know rows the set may lack.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        index.row() >= set_->RecordCount()) {
        return {};
    }
    const TField* field = set_->Fields().at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return FormatValue(set_->ValueAt(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        if (field->DataType() == wire::FieldType::Float ||
            field->DataType() == wire::FieldType::Integer) {
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        }
        return {};
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const TField* field = set_->Fields().at(section);
    switch (role) {
    case Qt::DisplayRole:
        return field->DisplayLabel();
    case FieldNameRole:
        return field->FieldName();
    default:
        return {};
    }
}

// Moving posts a pending edit first, so this can also throw for a missing required value or a row
// out of range.
void DataSetModel::MoveToRow(int row) {
    if (set_) {
        set_->MoveTo(row);
    }
}

// The model is a child of the data source and is destroyed with it; the set isn't owned.
TDataSource::TDataSource(TDataSet* set, QObject* parent)
    : QObject(parent), set_(set), model_(new DataSetModel(set, this)) {}

} // namespace datasnap
