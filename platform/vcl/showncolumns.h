#pragma once
// The columns a data grid shows, in the order it shows them: a model over a data set's
// model holding only those columns. The grid's view, and through it the accessibility
// interface, then sees cell (row, column) where the operator sees it, titled as on screen;
// a field the grid does not show is not there at all. Rows, data and roles are the data
// set's; a change of the declared fields chooses the columns anew.
#include <QAbstractProxyModel>
#include <QStringList>

#include <vector>

namespace vcl {

class ShownColumns : public QAbstractProxyModel {
public:
    explicit ShownColumns(QObject* parent);

    void setSourceModel(QAbstractItemModel* source) override;
    // The fields to show by name (any case), in order; names that are no field are left
    // out.
    void SetFields(const QStringList& names);
    // Every field, in the data set's order: where the fields start.
    void ShowEveryField();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void choose();

    QStringList names_;
    bool every_ = true;
    // The source column of each shown column.
    std::vector<int> columns_;
    QList<QMetaObject::Connection> connections_;
};

} // namespace vcl
