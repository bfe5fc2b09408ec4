#pragma once
// Shows a data set to Qt views: a table model with one column per declared field (hidden
// fields included; views hide them) and the set's current row, and the data source that
// owns the model, as grids and search buttons are bound to it. New rows (a load, emptying,
// reverting, closing) reach views as the rows both contents have changed and the rest
// inserted or removed, so a view keeps its columns, sections and place as they are; only
// declaring fields resets the model.
#include "datasnap/dataset.h"
#include "datasnap/export.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QPointer>

namespace datasnap {

class DS_EXPORT DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // headerData(section, Qt::Horizontal, FieldNameRole) is the field name.
    static constexpr int FieldNameRole = Qt::UserRole + 1;

    explicit DataSetModel(TDataSet* set, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the field's text for that row; TextAlignmentRole: numbers to the right.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Horizontal DisplayRole: the display label.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    int CurrentRow() const { return set_ ? set_->CurrentRow() : -1; }
    // Moves the set's cursor; its after-scroll may throw, and the exception passes out.
    void MoveToRow(int row);

Q_SIGNALS:
    // The cursor moved (by a view or by code), or the content was replaced.
    void CurrentRowChanged(int row);
    // New rows replaced the content, with the same fields; then CurrentRowChanged.
    void ContentReplaced();

private:
    void contentAboutToReset(bool fieldsChange);
    void contentReset(bool fieldsChange);

    // A form may destroy the set before the views that show it; the model is then empty.
    QPointer<TDataSet> set_;
    // The rows the views were told of: a new content is announced after it is in place.
    int rows_ = 0;
};

class DS_EXPORT TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(TDataSet* set, QObject* parent = nullptr);
    TDataSet* DataSet() const { return set_; }
    DataSetModel* Model() const { return model_; }

private:
    TDataSet* set_;
    DataSetModel* model_;
};

} // namespace datasnap
