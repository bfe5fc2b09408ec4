// The data grid over a data set, driven by real key and mouse events: its columns, the
// current row following the operator (keys, clicks, the scroll bar) and the data set's
// cursor both ways, the indicator's mark, a raising after-scroll, Tab between columns, and
// the pixels on screen after each kind of change, painted only where it changed.
#include "datasnap/dataset.h"
#include "datasnap/datasource.h"
#include "scripteddialogs.h"
#include "vcl/dbgrid.h"
#include "vcl/edit.h"
#include "vcl/exceptions.h"
#include "vcl/form.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace vcl;

namespace {

// A shown, active form with a grid over 40 rows, the focus in the grid and the cursor on row 0. An
// edit follows the grid in tab order, so tests can see where Tab leads. scrolls logs the row after
// each scroll of the data set, which lets tests check how often the cursor moved as well as where
// it ended.
struct GridForm {
    GridForm() : form(std::make_unique<TForm>(QStringLiteral("frmGrade"))) {
        form->SetClientSize(400, 300);
        rows.DeclareFields(
            {{QStringLiteral("NRVOO"), wire::FieldType::String, 5, QStringLiteral("Vôo")},
             {QStringLiteral("SGBASEORI"), wire::FieldType::String, 5, QStringLiteral("Ori")},
             {QStringLiteral("SGBASEDES"), wire::FieldType::String, 5, QStringLiteral("Des")}});
        QList<QList<wire::Variant>> data;
        for (int i = 0; i < 40; ++i) {
            // The number gives the row away: row 0 holds 1000 and row 39, the last, holds 1039.
            data.append({QString::number(1000 + i), QStringLiteral("GRU"), QStringLiteral("GIG")});
        }
        rows.SetRows(data);
        // Hooked up only after the first load, so that the load leaves no entry; the tests compare
        // the whole log.
        rows.AfterScroll = [this](datasnap::TDataSet* set) { scrolls.append(set->CurrentRow()); };
        scrolls.clear();

        grid = new TDBGrid(form.get(), QStringLiteral("dbgVoos"));
        grid->SetBounds(0, 0, 400, 200);
        grid->SetTabOrder(0);
        grid->SetDataSource(&source);
        next = new TEdit(form.get(), QStringLiteral("edtDepois"));
        next->SetBounds(0, 220, 100, 21);
        next->SetTabOrder(1);
        form->Show();
        // Focus and key tests need an active window. QVERIFY would only return from the
        // constructor and let the test run on with a half-built form, so a failure here ends the
        // program.
        if (!QTest::qWaitForWindowActive(form->Widget())) {
            qFatal("form window did not become active");
        }
        grid->SetFocus();
    }

    QTableView* view() const { return grid->View(); }
    // The grid as the window shows it, and as it paints afresh.
    QImage shown() const {
        // The window's pixels are read back without asking the grid to paint. The grab is relative
        // to the top-level window, hence the mapping of the view's corner.
        const QWidget* window = view()->window();
        const QPoint at = view()->mapTo(window, QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), view()->width(), view()->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage painted() const {
        // grab() makes the view paint itself anew. Both images are brought to one format because
        // QImage's comparison also looks at the format.
        return view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QStringList visibleTitles() const {
        QStringList titles;
        const QHeaderView* header = view()->horizontalHeader();
        // Walks the header from left to right on screen; logicalIndex turns each screen position
        // into the model's column, so a moved section would show in the order of the titles.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int section = header->logicalIndex(visual);
            if (!header->isSectionHidden(section)) {
                titles << view()->model()->headerData(section, Qt::Horizontal).toString();
            }
        }
        return titles;
    }

    std::unique_ptr<TForm> form;
    datasnap::TDataSet rows;
    // Declared after rows, as members are built in declaration order and this one takes the
    // address of rows.
    datasnap::TDataSource source{&rows};
    TDBGrid* grid;
    TEdit* next;
    QList<int> scrolls;
};

} // namespace

// Each test function builds its own GridForm, so no cursor position, column setting or scroll log
// carries over. A function ending in _data supplies the rows for the test of the same name, which
// runs once for each.
class tst_vcl_dbgrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columns();
    void operatorMovesTheCursor_data();
    void operatorMovesTheCursor();
    void indicatorMarksTheCurrentRow();
    void raisingAfterScrollKeepsTheNewRow();
    void gridFollowsTheCursor();
    void keyDown_data();
    void keyDown();
    void tabBetweenColumns_data();
    void tabBetweenColumns();
    void screenShowsEachChange_data();
    void screenShowsEachChange();
    void newRowsKeepTheColumns();
    void titlesKeepTheirHeightUntilTheFontChanges();
};

void tst_vcl_dbgrid::columns() {
    GridForm f;
    // The order given here differs from the field order, NRVOO is switched off by its last value,
    // and sgbaseori is in lower case to show that field names match regardless of case.
    f.grid->SetColumns({{QStringLiteral("SGBASEDES"), 60},
                        {QStringLiteral("NRVOO"), -1, false},
                        {QStringLiteral("sgbaseori"), 45}});
    QCOMPARE(f.visibleTitles(), (QStringList{"Des", "Ori"}));
    // The view's columns are the shown ones, in screen order: nothing hidden or moved.
    const QHeaderView* header = f.view()->horizontalHeader();
    QCOMPARE(f.view()->model()->columnCount(), 2);
    QCOMPARE(header->sectionSize(0), 60);
    QCOMPARE(header->sectionSize(1), 45);
    // Column 1 of the view is the second shown one, SGBASEORI, although that field also happens to
    // stand second in the data set; the titles checked above tell the order apart.
    QCOMPARE(f.view()->model()->index(0, 1).data().toString(), QStringLiteral("GRU"));

    // New content replaces the rows; the columns stay as set.
    f.rows.SetRows({{QStringLiteral("2000"), QStringLiteral("POA"), QStringLiteral("REC")}});
    QCOMPARE(f.visibleTitles(), (QStringList{"Des", "Ori"}));
    QCOMPARE(header->sectionSize(0), 60);
    QCOMPARE(f.view()->currentIndex().row(), 0);

    // Fields declared after the grid was bound get the columns too.
    datasnap::TDataSet later;
    datasnap::TDataSource laterSource(&later);
    f.grid->SetDataSource(&laterSource);
    later.DeclareFields(
        {{QStringLiteral("SGCLASSE"), wire::FieldType::String, 5, QStringLiteral("Classe")},
         {QStringLiteral("QTPAX"), wire::FieldType::Float, 0, QStringLiteral("Qtde.")}});
    f.grid->SetColumns({{QStringLiteral("QTPAX"), 70}, {QStringLiteral("SGCLASSE"), 50}});
    later.Close();
    // CDTRECHO now stands between the two old fields, which moves QTPAX from field 1 to field 2.
    // The columns set before must still find their fields by name, with their order and widths
    // kept.
    later.DeclareFields(
        {{QStringLiteral("SGCLASSE"), wire::FieldType::String, 5, QStringLiteral("Classe")},
         {QStringLiteral("CDTRECHO"), wire::FieldType::String, 4, QStringLiteral("Trecho")},
         {QStringLiteral("QTPAX"), wire::FieldType::Float, 0, QStringLiteral("Qtde.")}});
    QCOMPARE(f.visibleTitles(), (QStringList{"Qtde.", "Classe"}));
    QCOMPARE(header->sectionSize(0), 70);
}

void tst_vcl_dbgrid::operatorMovesTheCursor_data() {
    QTest::addColumn<QString>("input"); // a key name, "click:<row>" or "dclick:<row>"
    QTest::addColumn<int>("row");

    QTest::newRow("down") << "down" << 1;
    QTest::newRow("end") << "ctrl+end" << 39;
    // A row of -1 means that the exact row depends on the view's height or the style, so the test
    // only asks for a move of more than one row.
    QTest::newRow("page down") << "pagedown" << -1; // some row further down
    QTest::newRow("click") << "click:3" << 3;
    QTest::newRow("double click") << "dclick:4" << 4;
    QTest::newRow("scroll bar arrow") << "bar:arrow" << 1;
    QTest::newRow("scroll bar trough") << "bar:trough" << -1;
    QTest::newRow("scroll bar thumb") << "bar:thumb" << -1;
}

void tst_vcl_dbgrid::operatorMovesTheCursor() {
    QFETCH(QString, input);
    QFETCH(int, row);

    GridForm f;
    QTableView* view = f.view();
    if (input == QLatin1String("down")) {
        QTest::keyClick(view, Qt::Key_Down);
    } else if (input == QLatin1String("ctrl+end")) {
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    } else if (input == QLatin1String("pagedown")) {
        QTest::keyClick(view, Qt::Key_PageDown);
    } else if (input.startsWith(QLatin1String("bar:"))) {
        QScrollBar* bar = view->verticalScrollBar();
        const int across = bar->width() / 2;
        if (input == QLatin1String("bar:arrow")) {
            // Takes the lower arrow to be a square as wide as the bar, so half a width up from the
            // bottom edge is its middle.
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(across, bar->height() - across));
        } else if (input == QLatin1String("bar:trough")) {
            // The thumb is near the top while row 0 is current, so a point three quarters of the
            // way down falls in the trough below it.
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(across, bar->height() * 3 / 4));
        } else {
            // The thumb stands at the top; dragged halfway down and let go.
            const QPoint thumb(across, bar->width() + 4);
            QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
            // A move event names no button of its own, but lists the left one as held, which is
            // what makes it a drag.
            QMouseEvent drag(QEvent::MouseMove, QPointF(across, bar->height() / 2),
                             bar->mapToGlobal(QPointF(across, bar->height() / 2)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &drag);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(across, bar->height() / 2));
        }
    } else {
        const bool twice = input.startsWith(QLatin1String("dclick:"));
        // For "dclick:4" the colon is at index 6, so mid(7) leaves "4" and the target is row 4.
        const int target = input.mid(input.indexOf(QLatin1Char(':')) + 1).toInt();
        // visualRect gives viewport coordinates, so the clicks below go to the viewport and not to
        // the view.
        const QPoint at = view->visualRect(view->model()->index(target, 1)).center();
        if (twice) {
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        }
    }
    const int moved = f.rows.CurrentRow();
    if (row >= 0) {
        QCOMPARE(moved, row);
    } else {
        QVERIFY(moved > 1);
    }
    QCOMPARE(view->currentIndex().row(), moved);
    QCOMPARE(QApplication::focusWidget(), view);
    // Exactly one entry: a grid that moved the data set again in answer to its own move, or passed
    // through rows on the way, would log more.
    QCOMPARE(f.scrolls, QList<int>{moved});
    const QRect shown = view->visualRect(view->currentIndex());
    // Wherever the cursor went, its row must have been scrolled into sight, also when the scroll
    // bar caused the move.
    QVERIFY(view->viewport()->rect().contains(shown.center()));
}

// The indicator column marks the current row, and the mark follows the row.
void tst_vcl_dbgrid::indicatorMarksTheCurrentRow() {
    GridForm f;
    QHeaderView* indicator = f.view()->verticalHeader();
    // Paints the indicator column and counts dark pixels in the row's section, leaving out two
    // pixels at each edge so that borders don't count. A section at 20 with height 18 is scanned
    // from 22 to 35. More than four pixels with a gray value under 80 count as a mark.
    const auto marked = [&](int row) {
        const QImage image = indicator->grab().toImage();
        const int top = indicator->sectionViewportPosition(row);
        const int height = indicator->sectionSize(row);
        int dark = 0;
        for (int y = top + 2; y < top + height - 2; ++y) {
            for (int x = 2; x < image.width() - 2; ++x) {
                dark += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
            }
        }
        return dark > 4;
    };
    QVERIFY(marked(0));
    QVERIFY(!marked(1));
    QTest::keyClick(f.view(), Qt::Key_Down);
    QVERIFY(!marked(0));
    QVERIFY(marked(1));

    // One arrow wide, however wide the row numbers it does not show would be.
    const int width = indicator->width();
    QList<QList<wire::Variant>> many;
    // Row numbers up to 20000 need five digits where 40 needs two, so a header sized for its
    // numbers would grow here.
    for (int i = 0; i < 20000; ++i) {
        many.append({QString::number(i), QStringLiteral("GRU"), QStringLiteral("GIG")});
    }
    f.rows.SetRows(many);
    // Lets any layout work posted by the load run before the width is read; otherwise a late
    // widening would go unnoticed.
    QApplication::processEvents();
    QCOMPARE(indicator->width(), width);
    QVERIFY(marked(0));
}

void tst_vcl_dbgrid::raisingAfterScrollKeepsTheNewRow() {
    support::ScriptedDialogs dialogs;
    GridForm f;
    // Replaces the fixture's logging hook, so the first move made from here on raises.
    f.rows.AfterScroll = [](datasnap::TDataSet*) {
        throw Exception(QStringLiteral("Falha ao buscar as classes."));
    };
    QTest::keyClick(f.view(), Qt::Key_Down);
    // The exception thrown during the key press reaches the operator as one message, and the move
    // is not undone: view and data set both stay on row 1.
    QCOMPARE(dialogs.texts(), QStringList{"Falha ao buscar as classes."});
    QCOMPARE(f.view()->currentIndex().row(), 1);
    QCOMPARE(f.rows.CurrentRow(), 1);
}

// Moves by code show in the grid and do not move the data set a second time.
void tst_vcl_dbgrid::gridFollowsTheCursor() {
    GridForm f;
    f.rows.MoveTo(5);
    QCOMPARE(f.view()->currentIndex().row(), 5);
    f.rows.Last();
    QCOMPARE(f.view()->currentIndex().row(), 39);
    // One entry per move. If the grid answered the change of its current row by moving the data
    // set, the rows would appear twice.
    QCOMPARE(f.scrolls, (QList<int>{5, 39}));

    f.rows.EmptyDataSet();
    // An empty data set has no current row, so the view must have none either.
    QVERIFY(!f.view()->currentIndex().isValid());
}

void tst_vcl_dbgrid::keyDown_data() {
    QTest::addColumn<bool>("swallow"); // the handler sets the key to 0
    QTest::addColumn<int>("row");

    QTest::newRow("key handled by the grid") << false << 1;
    QTest::newRow("key swallowed") << true << 0;
}

void tst_vcl_dbgrid::keyDown() {
    QFETCH(bool, swallow);
    QFETCH(int, row);

    GridForm f;
    QList<QPair<int, int>> seen;
    f.grid->OnKeyDown = [&](QObject* sender, quint16& key, TShiftState shift) {
        QCOMPARE(sender, f.grid);
        // QTest presses the Control key itself before Down, and the handler sees that press too;
        // only the other key is of interest.
        if (key != VK_CONTROL) {
            // Noted before the key is zeroed below, so the swallowed case logs the same key as the
            // other one.
            seen.append({key, static_cast<int>(shift.toInt())});
        }
        if (swallow) {
            key = 0;
        }
    };
    QTest::keyClick(f.view(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(seen, (QList<QPair<int, int>>{{VK_DOWN, static_cast<int>(ShiftFlag::Ctrl)}}));
    // Setting the key to 0 keeps the grid from acting on it, so the cursor stays on row 0;
    // otherwise Down moves it to row 1.
    QCOMPARE(f.rows.CurrentRow(), row);
}

void tst_vcl_dbgrid::tabBetweenColumns_data() {
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<QList<int>>("columns"); // the grid's current column after each Tab
    QTest::addColumn<int>("tabsToLeave");

    // Starting in column 0, two Tabs reach columns 1 and 2, and the third leaves from the last
    // column. With the option off, the first Tab leaves.
    QTest::newRow("tabs between columns") << true << QList<int>{1, 2} << 3;
    QTest::newRow("tab leaves the grid") << false << QList<int>{} << 1;
}

void tst_vcl_dbgrid::tabBetweenColumns() {
    QFETCH(bool, tabs);
    QFETCH(QList<int>, columns);
    QFETCH(int, tabsToLeave);

    GridForm f;
    f.grid->SetTabsMoveBetweenColumns(tabs);
    QTableView* view = f.view();
    view->setCurrentIndex(view->model()->index(2, 0));
    // Choosing row 2 moved the data set, so that entry is removed; the Tabs themselves must add
    // none.
    f.scrolls.clear();
    for (int column : columns) {
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(view->currentIndex().column(), column);
        QCOMPARE(view->currentIndex().row(), 2);
        QCOMPARE(QApplication::focusWidget(), view);
    }
    // Presses only the Tabs still missing: 3 - 2 = 1 in the first case, 1 - 0 = 1 in the second.
    for (int i = static_cast<int>(columns.size()); i < tabsToLeave; ++i) {
        QTest::keyClick(view, Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), f.next->Widget());
    QCOMPARE(f.scrolls, QList<int>{});
}

void tst_vcl_dbgrid::screenShowsEachChange_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("row"); // the current row after it; -2: one past the first page
    QTest::newRow("key down") << "down" << 1;
    QTest::newRow("page down, scrolling") << "pagedown" << -2;
    QTest::newRow("code moves far down") << "move:30" << 30;
    QTest::newRow("row inserted above the current") << "insert" << 3;
    QTest::newRow("current row deleted") << "delete" << 3;
    QTest::newRow("new rows, fewer") << "load:2" << 0;
    QTest::newRow("new rows, more") << "load:60" << 0;
    QTest::newRow("new rows, as many") << "load:40" << 0;
    QTest::newRow("emptied") << "empty" << -1;
}

// Each change is painted where it shows; what the window shows is then what the grid
// paints from scratch (stale cells or a stale indicator mark would differ).
void tst_vcl_dbgrid::screenShowsEachChange() {
    QFETCH(QString, change);
    QFETCH(int, row);
    GridForm f;
    // Starting on row 4 makes the later return to row 0 a real change, so a mark left behind on
    // the old row would show.
    f.rows.MoveTo(4);
    // The window is painted from the event loop, so the comparison is retried until it holds. It
    // has to hold before the change, or a difference found later could stem from the setup.
    QTRY_COMPARE(f.shown(), f.painted());

    // "move:30" gives "30"; a change without a colon gives an empty string, which its branch
    // doesn't use.
    const QString argument = change.section(QLatin1Char(':'), 1);
    if (change == QLatin1String("down")) {
        f.rows.MoveTo(0);
        QTRY_COMPARE(f.shown(), f.painted());
        QTest::keyClick(f.view(), Qt::Key_Down);
    } else if (change == QLatin1String("pagedown")) {
        f.rows.MoveTo(0);
        QTRY_COMPARE(f.shown(), f.painted());
        QTest::keyClick(f.view(), Qt::Key_PageDown);
    } else if (change.startsWith(QLatin1String("move:"))) {
        f.rows.MoveTo(argument.toInt());
    } else if (change == QLatin1String("insert")) {
        f.rows.MoveTo(3);
        QTRY_COMPARE(f.shown(), f.painted());
        // The new row takes place 3 and stays current after Post, pushing the old row 3 to 4, so
        // every row below it has to be painted again.
        f.rows.Insert();
        f.rows.FieldByName(QStringLiteral("NRVOO"))->SetAsString(QStringLiteral("NOVO"));
        f.rows.Post();
    } else if (change == QLatin1String("delete")) {
        f.rows.MoveTo(3);
        QTRY_COMPARE(f.shown(), f.painted());
        // The row after the deleted one moves up into place 3, so the cursor's number stays while
        // the content under it changes.
        f.rows.Delete();
    } else if (change.startsWith(QLatin1String("load:"))) {
        QList<QList<wire::Variant>> data;
        for (int i = 0; i < argument.toInt(); ++i) {
            data.append({QString::number(7000 + i), QStringLiteral("POA"), QStringLiteral("REC")});
        }
        f.rows.SetRows(data);
    } else if (change == QLatin1String("empty")) {
        f.rows.EmptyDataSet();
    }
    // Holds for the emptied set too: an invalid index has row -1, as has the data set.
    QCOMPARE(f.view()->currentIndex().row(), f.rows.CurrentRow());
    if (row == -2) {
        // The page's size depends on the view's height, so this case only checks that the view has
        // scrolled.
        QVERIFY(f.view()->verticalScrollBar()->value() > 0);
    } else {
        QCOMPARE(f.rows.CurrentRow(), row);
    }
    QTRY_COMPARE(f.shown(), f.painted());
}

// New rows replace the old ones under the same columns: the operator's column widths
// stay, and the grid starts again on the first row's first shown column.
void tst_vcl_dbgrid::newRowsKeepTheColumns() {
    GridForm f;
    f.grid->SetColumns({{QStringLiteral("SGBASEDES"), 60}, {QStringLiteral("NRVOO"), 50}});
    QHeaderView* header = f.view()->horizontalHeader();
    // Stands in for the operator dragging the second column from 50 to 90; the new rows must not
    // bring back the 50.
    header->resizeSection(1, 90);
    // Neither row 5 nor column 1 is the start position, so the later check for (0, 0) shows that
    // both were reset. The data set follows to row 5, which gives the first log entry.
    f.view()->setCurrentIndex(f.view()->model()->index(5, 1));
    QCOMPARE(f.rows.CurrentRow(), 5);

    f.rows.SetRows({{QStringLiteral("2000"), QStringLiteral("POA"), QStringLiteral("REC")},
                    {QStringLiteral("2001"), QStringLiteral("CWB"), QStringLiteral("FOR")}});
    QCOMPARE(f.visibleTitles(), (QStringList{"Des", "Vôo"}));
    QCOMPARE(header->sectionSize(1), 90);
    QCOMPARE(header->sectionSize(0), 60);
    QCOMPARE(f.view()->currentIndex(), f.view()->model()->index(0, 0));
    // The view's current row, past the new ones, moved nowhere on its own.
    QCOMPARE(f.scrolls, (QList<int>{5, 0}));
    QCOMPARE(f.view()->model()->rowCount(), 2);
    // View column 0 is SGBASEDES, the third value of each row, hence FOR and not 2001.
    QCOMPARE(f.view()->model()->index(1, 0).data().toString(), QStringLiteral("FOR"));
}

// The titles' height is measured again for a new font, not for new rows.
void tst_vcl_dbgrid::titlesKeepTheirHeightUntilTheFontChanges() {
    GridForm f;
    QHeaderView* titles = f.view()->horizontalHeader();
    const int height = titles->sizeHint().height();
    f.rows.SetRows({{QStringLiteral("2000"), QStringLiteral("POA"), QStringLiteral("REC")}});
    QCOMPARE(titles->sizeHint().height(), height);
    QFont larger = titles->font();
    larger.setPointSize(larger.pointSize() * 2);
    titles->setFont(larger);
    QVERIFY(titles->sizeHint().height() > height);
    // The view lays out its header after the font change through the event loop, so this is
    // retried. The cells begin right below the titles, which in turn begin inside the frame.
    QTRY_COMPARE(f.view()->viewport()->y(), titles->sizeHint().height() + f.view()->frameWidth());
}

QTEST_MAIN(tst_vcl_dbgrid)
#include "tst_dbgrid.moc"
