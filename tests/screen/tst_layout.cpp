// The form as the operator meets it: names for tools and screen readers, captions, hints,
// the inputs' masks, lengths and case, the displays the operator cannot type in, the grids'
// columns, the window's fixed size, and the tab order through the filter.
#include "screenfixture.h"

#include <QAccessible>
#include <QHeaderView>
#include <QStyle>

#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <cmath>

namespace {

// Walks the header by visual position and skips hidden sections, so titles come back in screen
// order. Widths, when asked for, are appended in step with the titles: widths[i] belongs to title
// i. The list is not cleared first, so callers pass an empty one.
QStringList shownColumns(vcl::TDBGrid* grid, QList<int>* widths = nullptr) {
    QHeaderView* header = grid->View()->horizontalHeader();
    QStringList titles;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (!header->isSectionHidden(section)) {
            titles << grid->View()->model()->headerData(section, Qt::Horizontal).toString();
            if (widths) {
                *widths << header->sectionSize(section);
            }
        }
    }
    return titles;
}

} // namespace

class tst_screen_layout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyControlIsFoundByItsName() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        // Paired by position with the names below: a control added here needs its name at the same
        // place there. The loop takes its bound from this array alone, so a shorter list of names
        // would be read past its end.
        const vcl::TControl* controls[] = {
            form->PanFiltro,      form->Panel2,       form->Panel3,      form->lblVooTrecho,
            form->dbgVooProgServ, form->dbgSiglaComp, form->Label1,      form->Label2,
            form->Label3,         form->medFilial,    form->btpFilial,   form->edtFilial,
            form->edtCia,         form->btpCia,       form->edtNmCia,    form->medProg,
            form->btpProg,        form->edtProg,      form->sbtConfirma, form->lblCodTela};
        const char* names[] = {"PanFiltro",      "Panel2",       "Panel3",      "lblVooTrecho",
                               "dbgVooProgServ", "dbgSiglaComp", "Label1",      "Label2",
                               "Label3",         "medFilial",    "btpFilial",   "edtFilial",
                               "edtCia",         "btpCia",       "edtNmCia",    "medProg",
                               "btpProg",        "edtProg",      "sbtConfirma", "lblCodTela"};
        for (size_t i = 0; i < std::size(controls); ++i) {
            QCOMPARE(controls[i]->Widget()->objectName(), QString::fromLatin1(names[i]));
        }
        QCOMPARE(form->lblCodTela->Caption(), QStringLiteral("MAC07000"));
        QCOMPARE(form->Panel2->Caption(), QStringLiteral("Vôos da Programação de Serviços"));
        QCOMPARE(form->Label3->Caption(), QStringLiteral("Programação"));
        QCOMPARE(form->sbtConfirma->Hint(), QStringLiteral("Cancelar Programação de Serviços"));
        for (velmora::TBtnPesquisa* search : {form->btpFilial, form->btpCia, form->btpProg}) {
            QCOMPARE(search->Hint(), QStringLiteral("Pesquisar"));
            // Without a focus policy the search buttons stay out of the tab order, and a click on
            // one leaves the focus in the input.
            QCOMPARE(search->Widget()->focusPolicy(), Qt::NoFocus);
        }
        for (vcl::TEdit* display : {form->edtFilial, form->edtNmCia, form->edtProg}) {
            QVERIFY(!display->Enabled());
        }
    }

    // A screen reader hears what the operator sees: captions, the route line, each filter
    // input by its label, a glyph button by its hint; controls that show no text of their
    // own by their name.
    void screenReadersHearWhatIsShown() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        // A single flight fixes both the route line and the period: the earliest and the latest
        // take-off are the same, so the period starts and ends at 02/03/2026 06:15:00.
        f.scriptProgramme(QStringLiteral("0000000007"),
                          {{QStringLiteral("1001"), QStringLiteral("GRU"), QStringLiteral("REC"),
                            QDateTime(QDate(2026, 3, 2), QTime(6, 15))}});
        f.enterFilter(QStringLiteral("7"));
        // Qt owns and caches the interface it returns, so it must not be deleted. A widget without
        // one yields an empty name, which fails the comparison instead of crashing.
        const auto heard = [](vcl::TControl* control) {
            QAccessibleInterface* accessible =
                QAccessible::queryAccessibleInterface(control->Widget());
            return accessible ? accessible->text(QAccessible::Name) : QString();
        };
        QCOMPARE(heard(form->lblVooTrecho),
                 QStringLiteral("ASL    1001    GRU    REC    02/03/2026 06:15:00"));
        // A label and its input must give the same name, so each filter pair appears twice. The
        // grid has no caption and is expected under its object name.
        const std::pair<vcl::TControl*, const char*> named[] = {
            {form->Label1, "Filial"},
            {form->medFilial, "Filial"},
            {form->Label2, "Companhia"},
            {form->edtCia, "Companhia"},
            {form->Label3, "Programação"},
            {form->medProg, "Programação"},
            {form->lblCodTela, "MAC07000"},
            {form->btpFilial, "Pesquisar filial"},
            {form->btpCia, "Pesquisar companhia"},
            {form->btpProg, "Pesquisar programação"},
            {form->edtFilial, "Nome da filial"},
            {form->edtNmCia, "Nome da companhia"},
            {form->edtProg, "Período da programação"},
            {form->sbtConfirma, "Cancelar Programação de Serviços"},
            {form->dbgVooProgServ, "dbgVooProgServ"}};
        for (const auto& [control, name] : named) {
            // fromUtf8() is needed for the accented captions; Latin-1 decoding would split each
            // accented letter into two characters.
            QCOMPARE(heard(control), QString::fromUtf8(name));
        }
        // A name display's text is its value; a search button's hint stays its description.
        const auto value = [](vcl::TControl* control) {
            return QAccessible::queryAccessibleInterface(control->Widget())
                ->text(QAccessible::Value);
        };
        QCOMPARE(value(form->edtFilial), QStringLiteral("Filial Guarulhos"));
        QCOMPARE(value(form->edtNmCia), QStringLiteral("Aerovia Sul"));
        QCOMPARE(value(form->edtProg),
                 QStringLiteral("De 02/03/2026 06:15:00 até 02/03/2026 06:15:00"));
        for (velmora::TBtnPesquisa* search : {form->btpFilial, form->btpCia, form->btpProg}) {
            QCOMPARE(QAccessible::queryAccessibleInterface(search->Widget())
                         ->text(QAccessible::Description),
                     QStringLiteral("Pesquisar"));
        }
        // The route line follows the flight on display.
        QTest::keyClick(form->dbgVooProgServ->View(), Qt::Key_Down);
        QCOMPARE(heard(form->lblVooTrecho), form->lblVooTrecho->Caption());
    }

    // Through the accessibility interface a grid is the table the operator sees: only its
    // shown columns, in screen order, with their titles; cell (r, c) holds what the screen
    // shows at row r, column c, and the current cell is the one reported focused.
    void gridsReadAsTheyShow() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptProgramme(QStringLiteral("0000000007"),
                          {{QStringLiteral("1001"), QStringLiteral("GRU"), QStringLiteral("REC"),
                            QDateTime(QDate(2026, 3, 2), QTime(6, 15))},
                           {QStringLiteral("1002"), QStringLiteral("REC"), QStringLiteral("POA"),
                            QDateTime(QDate(2026, 3, 3), QTime(7, 0))}});
        f.enterFilter(QStringLiteral("7"));
        // Moves off the row that is current after loading, so the selection check below cannot
        // pass on the initial state.
        QTest::keyClick(form->dbgVooProgServ->View(), Qt::Key_Down);
        const std::pair<vcl::TDBGrid*, QStringList> grids[] = {
            {form->dbgVooProgServ,
             {"Vôo", "Ori", "Des", "Data de Decolagem", "% Ocupação", "Dias Produção"}},
            {form->dbgSiglaComp, {"Classe", "Qtde. Pax.", "Stand By"}}};
        // Both grids go through the same comparison with what is on screen; fixed values follow
        // after the loop.
        for (const auto& [grid, titles] : grids) {
            QTableView* view = grid->View();
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
            QAccessibleTableInterface* cells = table->tableInterface();
            // tableInterface() is null for a widget that does not expose itself as a table, so
            // this has to hold before cells is used.
            QVERIFY(cells);
            // The model may hold more columns than are shown; only the shown ones may be counted.
            QCOMPARE(cells->columnCount(), int(titles.size()));
            QCOMPARE(cells->rowCount(), view->model()->rowCount());
            QStringList heardTitles;
            for (int c = 0; c < cells->columnCount(); ++c) {
                heardTitles << cells->columnDescription(c);
            }
            QCOMPARE(heardTitles, titles);
            QHeaderView* header = view->horizontalHeader();
            for (int r = 0; r < cells->rowCount(); ++r) {
                for (int c = 0; c < cells->columnCount(); ++c) {
                    // Finds the cell by position instead of by index: a point two pixels inside
                    // the corner of row r, column c, then whatever the view has there. Here c is
                    // used as a visual position, so the shown columns have to come first in the
                    // header, ahead of hidden ones. The cell must also lie inside the viewport,
                    // because indexAt() finds nothing outside it.
                    const QModelIndex shown = view->indexAt(
                        QPoint(header->sectionViewportPosition(header->logicalIndex(c)) + 2,
                               view->rowViewportPosition(r) + 2));
                    QCOMPARE(cells->cellAt(r, c)->text(QAccessible::Name), shown.data().toString());
                }
            }
        }
        // The loop compares the interface with the view, so both could be wrong together. These
        // fixed values tie row 1 to the second scripted flight.
        QAccessibleTableInterface* flights =
            QAccessible::queryAccessibleInterface(form->dbgVooProgServ->View())->tableInterface();
        QCOMPARE(flights->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("1002"));
        QCOMPARE(flights->cellAt(1, 2)->text(QAccessible::Name), QStringLiteral("POA"));
        QCOMPARE(flights->cellAt(1, 3)->text(QAccessible::Name),
                 QStringLiteral("03/03/2026 07:00:00"));
        QVERIFY(flights->isRowSelected(1));
        QAccessibleTableInterface* classes =
            QAccessible::queryAccessibleInterface(form->dbgSiglaComp->View())->tableInterface();
        // Row 0 is the first class of the fixture's standard breakdown, with 102 passengers and 2
        // on stand-by.
        QCOMPARE(classes->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("102"));
        QCOMPARE(classes->cellAt(0, 2)->text(QAccessible::Name), QStringLiteral("2"));
    }

    void theWindowHasAFixedSize() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QCOMPARE(form->Widget()->size(), QSize(695, 473));
        QMdiSubWindow* window = form->MdiSubWindow();
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes leave no room for resizing by the border; the missing
        // maximise button closes the other way to a larger window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        // The position is relative to the subwindow's parent, not to the screen.
        QCOMPARE(window->pos(), QPoint(260, 157));
    }

    void inputsTakeWhatTheirMasksAllow_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // Five characters typed, four kept: the letters turn to capitals and the 9 finds no place
        // left.
        QTest::newRow("branch: four, upper case") << "medFilial"
                                                  << "ab1c9"
                                                  << "AB1C";
        // The hyphen is refused on its own and does not end the input, so the b after it still
        // arrives.
        QTest::newRow("branch: letters and digits only") << "medFilial"
                                                         << "a-b"
                                                         << "AB";
        QTest::newRow("company: five, upper case") << "edtCia"
                                                   << "abcdefg"
                                                   << "ABCDE";
        // The letter is dropped without using up a place: twelve digits remain, 123456789012, and
        // the first ten stay.
        QTest::newRow("programme: ten digits") << "medProg"
                                               << "12a3456789012"
                                               << "1234567890";
    }
    void inputsTakeWhatTheirMasksAllow() {
        QFETCH(QString, input);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        // The names match the input column of the data rows; a name other than the first two
        // selects medProg, so a row for another input needs a branch here. The casts give the
        // conditional one common type.
        vcl::TCustomEdit* edit = input == u"medFilial"
                                     ? static_cast<vcl::TCustomEdit*>(form->medFilial)
                                 : input == u"edtCia" ? static_cast<vcl::TCustomEdit*>(form->edtCia)
                                                      : form->medProg;
        edit->SetFocus();
        // Starts from an empty input; text already there would use up places under the length
        // limit.
        edit->SetText(QString());
        // Real key events are sent because setting the text directly would not show what the input
        // does with each character typed.
        QTest::keyClicks(edit->Widget(), typed);
        QCOMPARE(edit->Text(), text);
    }

    void gridsShowTheirColumns() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QList<int> widths;
        // No programme is loaded here, so the columns and their titles must already be there in an
        // empty grid.
        QCOMPARE(
            shownColumns(form->dbgVooProgServ, &widths),
            QStringList({"Vôo", "Ori", "Des", "Data de Decolagem", "% Ocupação", "Dias Produção"}));
        QCOMPARE(widths[0], 80);
        // A lower bound only, because a column may be wider than its set width when its title
        // needs more room.
        QVERIFY(widths[3] >= 110);
        QCOMPARE(shownColumns(form->dbgSiglaComp),
                 QStringList({"Classe", "Qtde. Pax.", "Stand By"}));
        // The grids are for choosing, not editing: no key or click may open an editor, and a click
        // selects the whole row.
        QVERIFY(form->dbgVooProgServ->View()->editTriggers() == QAbstractItemView::NoEditTriggers);
        QCOMPARE(form->dbgVooProgServ->View()->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    // Every title shows whole, in a column widened at most as far as its title needs; a
    // take-off with its time of day fits its cell on one line.
    void titlesAndTakeOffsFitTheirColumns() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        // Two-digit day and hour and non-zero seconds make the take-off text its full 19
        // characters.
        f.scriptProgramme(QStringLiteral("0000000007"),
                          {{QStringLiteral("1001"), QStringLiteral("GRU"), QStringLiteral("REC"),
                            QDateTime(QDate(2026, 3, 28), QTime(14, 35, 7))}});
        f.enterFilter(QStringLiteral("7"));
        // Set widths by visual position; -1 marks a column whose width is not checked here.
        const std::pair<vcl::TDBGrid*, QList<int>> grids[] = {
            {form->dbgVooProgServ, {80, -1, -1, 110, 80, 80}},
            {form->dbgSiglaComp, {100, 100, 100}}};
        for (const auto& [grid, given] : grids) {
            QHeaderView* header = grid->View()->horizontalHeader();
            for (int visual = 0; visual < int(given.size()); ++visual) {
                const int section = header->logicalIndex(visual);
                if (header->isSectionHidden(section) || given[visual] < 0) {
                    continue;
                }
                // The larger of the two exactly, so a column can be neither too narrow nor widened
                // without need. With a set width of 80, a title needing 95 gives 95, and one
                // needing 60 leaves 80.
                QCOMPARE(header->sectionSize(section),
                         std::max(given[visual], header->sectionSizeHint(section)));
            }
        }
        QTableView* view = form->dbgVooProgServ->View();
        // Position 3 is where the take-off stands on screen; the model index needs the logical
        // column behind it.
        const QModelIndex takeoff =
            view->model()->index(0, view->horizontalHeader()->logicalIndex(3));
        const QString text = takeoff.data().toString();
        QCOMPARE(text, QStringLiteral("28/03/2026 14:35:07"));
        // Qt's styles keep this margin on each side of an item's text, so the text has to fit in
        // the cell's width less twice this value.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        QVERIFY(!view->wordWrap());
        QVERIFY(view->fontMetrics().horizontalAdvance(text) + 2 * margin <=
                view->visualRect(takeoff).width());
        // A row lower than two lines of text cannot hold a wrapped take-off.
        QVERIFY(view->rowHeight(0) < 2 * view->fontMetrics().height());
    }

    // The name displays cannot be typed in, and their text reads as well as a disabled
    // control's should: a contrast of at least 4.5 to 1 with their background.
    void disabledDisplaysAreReadable() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        // Measures the pixels really drawn, so the style's treatment of disabled text counts, not
        // just the palette's colours.
        const QImage image = form->edtFilial->Widget()->grab().toImage();
        QCOMPARE(form->edtFilial->Text(), QStringLiteral("Filial Guarulhos"));
        // Relative luminance as WCAG defines it: each channel is made linear, then weighted by how
        // bright the eye finds it. The weights add up to 1, so black gives 0 and white gives 1.
        const auto luminance = [](QRgb rgb) {
            const auto channel = [](int c) {
                const double v = c / 255.0;
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
                   0.0722 * channel(qBlue(rgb));
        };
        // Six pixels in from the right edge at mid-height, clear of the frame. The text has to end
        // before this point, or a letter's colour would be taken for the background.
        const double background = luminance(image.pixel(image.width() - 6, image.height() / 2));
        // Starting from the background makes a blank display fail: with nothing darker found, the
        // ratio stays at 1.
        double darkest = background;
        // Searches the left third, where the text begins, and leaves out four pixels at the edges
        // so that the frame's dark line is not taken for text.
        for (int y = 4; y < image.height() - 4; ++y) {
            for (int x = 4; x < image.width() / 3; ++x) {
                darkest = std::min(darkest, luminance(image.pixel(x, y)));
            }
        }
        // The background goes on top because the text is expected to be the darker of the two. On
        // white, a text grey of 118 gives 1.05 / 0.231, about 4.54, and passes; 119 gives about
        // 4.48 and fails. The message prints the ratio measured.
        QVERIFY2((background + 0.05) / (darkest + 0.05) >= 4.5,
                 qPrintable(QString::number((background + 0.05) / (darkest + 0.05))));
    }

    void tabOrderWalksTheFilter() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        form->medFilial->SetFocus();
        // The focus widget is asked for again before each key, since the key must go to the input
        // the last one reached.
        QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
        // One Tab is enough: the search button between the inputs takes no focus and the branch's
        // name display is disabled.
        QCOMPARE(f.focusWidget(), form->edtCia->Widget());
        QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
        QCOMPARE(f.focusWidget(), form->medProg->Widget());
        // Shift+Tab arrives from a keyboard as Backtab with Shift held, so both are given.
        QTest::keyClick(f.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(f.focusWidget(), form->edtCia->Widget());
        // Walking through the filter must not bring up a message, even though inputs are left
        // without a programme entered.
        QVERIFY(f.messages().isEmpty());
    }
};

// Creates the QApplication these widget tests need and runs the slots; each opens its own fixture,
// so none depends on the one before.
QTEST_MAIN(tst_screen_layout)
#include "tst_layout.moc"
