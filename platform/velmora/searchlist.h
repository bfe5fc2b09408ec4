#pragma once
// The modal list a search button shows: the visible fields of a data set (its only
// columns, so a screen reader's cell is the operator's), titled by their display labels, filtered
// as the operator types (any visible column containing the text, ignoring case). Arrows and page
// keys move the selection from the filter input; Enter or a double-click picks, Escape cancels.
// Widget names: the filter "edtFiltro", the list "dbgPesquisa".
#include <QDialog>

class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

namespace datasnap {
class TDataSource;
}

namespace velmora {

class SearchList : public QDialog {
public:
    SearchList(datasnap::TDataSource* source, const QString& title, QWidget* parent);

    // The picked row of the data set, or -1.
    int PickedRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectFirst();

    QLineEdit* filter_;
    QTableView* view_;
    QSortFilterProxyModel* proxy_;
};

} // namespace velmora
