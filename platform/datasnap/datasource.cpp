/*
 * Translates a data set's paired before and after signals into the begin and end calls a Qt table
 * model owes its views. Cells and headers are read from the set on demand and no values are kept
 * here. Cursor moves travel both ways: views call MoveToRow, and the set's own signal comes back
 * as CurrentRowChanged.
 */
#include "datasnap/datasource.h"

#include "datasnap/formats.h"

namespace ds {

DataSetModel::DataSetModel(TDataSet* set, QObject* parent)
    : QAbstractTableModel(parent), set_(set) {
    connect(set, &TDataSet::ContentAboutToReset, this, &DataSetModel::contentAboutToReset);
    connect(set, &TDataSet::ContentReset, this, &DataSetModel::contentReset);
    connect(set, &TDataSet::RowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(set, &TDataSet::RowInserted, this, &DataSetModel::endInsertRows);
    connect(set, &TDataSet::RowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(set, &TDataSet::RowRemoved, this, &DataSetModel::endRemoveRows);
    connect(set, &TDataSet::RowsChanged, this, [this](int first, int last) {
        // Without columns there is no valid bottom-right index to report.
        if (columnCount() > 0) {
            Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
        }
    });
    connect(set, &TDataSet::CursorMoved, this, &DataSetModel::CurrentRowChanged);
    // Qt clears the QPointer before emitting destroyed, so views that query again during this
    // reset find no rows or columns.
    connect(set, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void DataSetModel::contentAboutToReset(bool fieldsChange) {
    if (fieldsChange) {
        beginResetModel();
        return;
    }
    const int rows = rowCount();
    if (rows > 0) {
        beginRemoveRows({}, 0, rows - 1);
    }
    // The set still holds its old rows here, so the flag makes rowCount report 0. It is set after
    // beginRemoveRows, while views may still need the old count, and before endRemoveRows, when
    // they expect the new one. Going from five rows to three, views see 0 to 4 removed, then 0 to
    // 2 inserted.
    betweenRows_ = true;
    if (rows > 0) {
        endRemoveRows();
    }
}

void DataSetModel::contentReset(bool fieldsChange) {
    if (fieldsChange) {
        endResetModel();
    } else {
        const int rows = set_->RecordCount();
        if (rows > 0) {
            beginInsertRows({}, 0, rows - 1);
        }
        // Cleared between begin and end for the same reason: the count must rise from 0 only once
        // the insertion is announced.
        betweenRows_ = false;
        if (rows > 0) {
            endInsertRows();
        }
    }
    // A reset changes the row without CursorMoved, and even an unchanged index may now stand for
    // another record.
    Q_EMIT CurrentRowChanged(set_->CurrentRow());
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !set_ || betweenRows_ ? 0 : set_->RecordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !set_ ? 0 : static_cast<int>(set_->Fields().size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    // Also covers a destroyed set and the gap between rows: the counts are 0 then, so no index
    // passes and set_ isn't dereferenced.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TField* field = set_->Fields().at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return FormatValue(set_->ValueAt(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        if (field->DataType() == FieldType::Float || field->DataType() == FieldType::Integer) {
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

} // namespace ds
