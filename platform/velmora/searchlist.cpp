/*
 * Builds a modal pick list over a data source's model, seen through a filtering proxy. Typed text
 * goes to the proxy, which drops rows that do not match, and the first remaining row is then
 * selected again, so Enter has a row to pick whenever one is left. An event filter on both the
 * input and the table handles the keys, letting the operator type and move without changing focus.
 * PickedRow translates the selection back to a row of the data set.
 */
#include "velmora/searchlist.h"

#include "datasnap/datasource.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Keeps the data set's visible fields only, so what reads the list (a screen reader)
// finds the columns the operator sees, and the rows that hold the text in any of them.
class VisibleFieldsFilter : public QSortFilterProxyModel {
public:
    VisibleFieldsFilter(datasnap::TDataSet* set, QObject* parent)
        : QSortFilterProxyModel(parent), set_(set) {}

    // Relies on column n of the source model being field n of the set; both filters below depend
    // on it.
    bool isVisibleColumn(int column) const { return set_->Fields().at(column)->Visible(); }

    void setText(const QString& text) {
        text_ = text;
        invalidateFilter();
    }

protected:
    bool filterAcceptsColumn(int column, const QModelIndex&) const override {
        return isVisibleColumn(column);
    }
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (text_.isEmpty()) {
            return true;
        }
        // Columns here are the source model's, hidden ones included, so each is tested for
        // visibility; otherwise a row could match on text the operator cannot see.
        for (int column = 0; column < sourceModel()->columnCount(parent); ++column) {
            if (isVisibleColumn(column) && sourceModel()
                                               ->index(row, column, parent)
                                               .data()
                                               .toString()
                                               .contains(text_, Qt::CaseInsensitive)) {
                return true;
            }
        }
        return false;
    }

private:
    datasnap::TDataSet* set_;
    QString text_;
};

} // namespace

SearchList::SearchList(datasnap::TDataSource* source, const QString& title, QWidget* parent)
    : QDialog(parent), filter_(new QLineEdit(this)), view_(new QTableView(this)) {
    setObjectName(QStringLiteral("SearchList"));
    setWindowTitle(title);
    filter_->setObjectName(QStringLiteral("edtFiltro"));
    filter_->setAccessibleName(QStringLiteral("edtFiltro"));
    filter_->setPlaceholderText(QStringLiteral("Digite para filtrar"));
    view_->setObjectName(QStringLiteral("dbgPesquisa"));
    view_->setAccessibleName(QStringLiteral("dbgPesquisa"));

    auto* filter = new VisibleFieldsFilter(source->DataSet(), this);
    proxy_ = filter;
    proxy_->setSourceModel(source->Model());
    view_->setModel(proxy_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    view_->resizeColumnsToContents();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter_);
    layout->addWidget(view_);
    resize(520, 360);

    // The filter is applied before selecting, because the row selected until now may just have
    // been dropped.
    connect(filter_, &QLineEdit::textChanged, this, [this, filter](const QString& text) {
        filter->setText(text);
        selectFirst();
    });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
    filter_->installEventFilter(this);
    view_->installEventFilter(this);
    selectFirst();
}

void SearchList::selectFirst() {
    if (proxy_->rowCount() > 0) {
        view_->setCurrentIndex(proxy_->index(0, 0));
        view_->selectRow(0);
    }
}

// Row 0 of the filtered list may be row 7 of the data set, hence the mapping. With no rows left
// there is no current index and the result is -1.
int SearchList::PickedRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

bool SearchList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (PickedRow() >= 0) {
            accept();
        }
        // Consumed even with nothing to pick, so Enter on an empty list leaves the dialog open.
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (watched == filter_) {
            // The table gets its own copy of the key. That event passes through this filter again,
            // now with the table as watched, and the false below lets the table move its
            // selection.
            QKeyEvent copy(key->type(), key->key(), key->modifiers());
            QCoreApplication::sendEvent(view_, &copy);
            return true;
        }
        return false;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

} // namespace velmora
