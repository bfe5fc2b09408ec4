/*
 * Finds the list and the filter box by object name, records what was asked for before typing, so
 * the row count is the one before filtering, and returns the result the dialog holds after Enter.
 */
#include "searchpick.h"

#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

int PickByTyping::operator()(QDialog& dialog) const {
    if (title) {
        *title = dialog.windowTitle();
    }
    auto* view = dialog.findChild<QTableView*>(QStringLiteral("dbgPesquisa"));
    for (int c = 0; columns && c < view->model()->columnCount(); ++c) {
        if (!view->isColumnHidden(c)) {
            *columns << view->model()->headerData(c, Qt::Horizontal).toString();
        }
    }
    if (rows) {
        *rows = view->model()->rowCount();
    }
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtFiltro"));
    QTest::keyClicks(edit, filter);
    QTest::keyClick(edit, Qt::Key_Return);
    return dialog.result();
}
