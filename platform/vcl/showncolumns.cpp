/*
 * Maps a chosen list of source columns onto consecutive proxy columns, while rows pass through one
 * to one. choose() fills columns_, which the index mapping, headerData and columnCount read, so it
 * runs only between beginResetModel and endResetModel. It runs again when the source is replaced,
 * when the source resets and when the choice of fields changes. Row and data signals of the source
 * are forwarded, with only the columns adapted.
 */
#include "vcl/showncolumns.h"

#include "datasnap/datasource.h"

namespace vcl {

ShownColumns::ShownColumns(QObject* parent) : QAbstractProxyModel(parent) {}

void ShownColumns::setSourceModel(QAbstractItemModel* source) {
    beginResetModel();
    // Connections to the previous source are dropped by handle, since its later signals would
    // otherwise still start resets and row changes here.
    for (const QMetaObject::Connection& connection : std::as_const(connections_)) {
        disconnect(connection);
    }
    connections_.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        connections_ = {
            connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                    [this] { beginResetModel(); }),
            connect(source, &QAbstractItemModel::modelReset, this,
                    [this] {
                        // The source may come back from a reset with other fields, so the column
                        // numbers are looked up again before views are told to read.
                        choose();
                        endResetModel();
                    }),
            connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                    [this](const QModelIndex&, int first, int last) {
                        beginInsertRows({}, first, last);
                    }),
            connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); }),
            connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex&, int first, int last) {
                        beginRemoveRows({}, first, last);
                    }),
            connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); }),
            connect(source, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                        // A changed source range need not be contiguous here, so the whole shown
                        // width is reported for its rows. With no columns the right edge would be
                        // column -1, an invalid index, hence the check.
                        if (!columns_.empty()) {
                            Q_EMIT dataChanged(index(topLeft.row(), 0),
                                               index(bottomRight.row(), columnCount() - 1));
                        }
                    }),
        };
    }
    choose();
    endResetModel();
}

void ShownColumns::SetFields(const QStringList& names) {
    beginResetModel();
    names_ = names;
    every_ = false;
    choose();
    endResetModel();
}

void ShownColumns::ShowEveryField() {
    beginResetModel();
    names_.clear();
    every_ = true;
    choose();
    endResetModel();
}

void ShownColumns::choose() {
    columns_.clear();
    const QAbstractItemModel* source = sourceModel();
    if (!source) {
        return;
    }
    const int count = source->columnCount();
    if (every_) {
        for (int column = 0; column < count; ++column) {
            columns_.push_back(column);
        }
        return;
    }
    // The outer loop runs over the names, so they set the order: with source fields A, B, C and
    // names c, x, A, columns_ becomes 2, 0. The break takes the first field that matches a name.
    for (const QString& name : std::as_const(names_)) {
        for (int column = 0; column < count; ++column) {
            const QString field =
                source->headerData(column, Qt::Horizontal, datasnap::DataSetModel::FieldNameRole)
                    .toString();
            if (field.compare(name, Qt::CaseInsensitive) == 0) {
                columns_.push_back(column);
                break;
            }
        }
    }
}

QModelIndex ShownColumns::index(int row, int column, const QModelIndex& parent) const {
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex ShownColumns::parent(const QModelIndex&) const {
    return {};
}

int ShownColumns::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int ShownColumns::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QModelIndex ShownColumns::mapToSource(const QModelIndex& proxy) const {
    // With columns_ holding 2, 0, proxy cell (5, 0) maps to source cell (5, 2).
    if (!proxy.isValid() || proxy.column() >= columnCount()) {
        return {};
    }
    return sourceModel()->index(proxy.row(), columns_[proxy.column()]);
}

QModelIndex ShownColumns::mapFromSource(const QModelIndex& source) const {
    if (!source.isValid()) {
        return {};
    }
    // A source column that is not shown gives an invalid index; one listed twice maps to its first
    // place.
    for (size_t column = 0; column < columns_.size(); ++column) {
        if (columns_[column] == source.column()) {
            return index(source.row(), static_cast<int>(column));
        }
    }
    return {};
}

QVariant ShownColumns::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!sourceModel()) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return sourceModel()->headerData(section, orientation, role);
    }
    if (section < 0 || section >= columnCount()) {
        return {};
    }
    return sourceModel()->headerData(columns_[section], orientation, role);
}

} // namespace vcl
