// The selected flight: its breakdown fetched on every row change, the route line, the
// confirm button; then the cancellation and the change-log handlers.
#include "Cli_mac07000/unit.h"
#include "screenfixture.h"
#include "velmora/busyanimation.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

namespace {

// Base time the flights' take-offs are counted from. A day later it is 03/03/2026 06:15:00, which
// is the text the second flight's breakdown request must carry.
const QDateTime takeoff(QDate(2026, 3, 2), QTime(6, 15));

// Each row serves a different check. The second has its own T002, which must come back as an
// argument of its breakdown request. The third has no origin and takes off at midnight, so the
// route line has to keep an empty place and show the date without a time.
QList<fixture::Flight> threeFlights() {
    return {{QStringLiteral("1001"), QStringLiteral("GRU"), QStringLiteral("REC"), takeoff},
            {QStringLiteral("1002"), QStringLiteral("REC"), QStringLiteral("GRU"),
             takeoff.addDays(1), QStringLiteral("T002")},
            {QStringLiteral("1003"), QString(), QStringLiteral("POA"),
             QDateTime(QDate(2026, 3, 5), QTime(0, 0))}};
}

// More flights than the grid shows at once, numbered from 1001.
QList<fixture::Flight> manyFlights() {
    QList<fixture::Flight> flights;
    // Row i is flight 1001 + i, taking off i days after the base time, so tests can work out the
    // flight number from the row.
    for (int i = 0; i < 30; ++i) {
        flights.append({QString::number(1001 + i), QStringLiteral("GRU"), QStringLiteral("REC"),
                        takeoff.addDays(i)});
    }
    return flights;
}

// Lists the flight number of each recorded breakdown request, repeats included, so a needless
// second fetch fails a comparison as surely as a missing one. The number is the fourth argument;
// value() gives a default for a shorter call instead of reading out of range.
QStringList flightNumbersAsked(const support::ScriptedServer& server) {
    QStringList numbers;
    for (const auto& call : server.callsTo(QStringLiteral("GetSiglaComp"))) {
        numbers << call.args.value(3).toString();
    }
    return numbers;
}

// Each row of the breakdown grid as the operator reads it: class "=" the next column shown.
QStringList breakdownRows(TfrmCanProgServ* form) {
    QTableView* view = form->dbgSiglaComp->View();
    QHeaderView* header = view->horizontalHeader();
    QStringList rows;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        // Goes through the header because model columns need not be in screen order. Visual
        // positions count hidden columns too, so the first two positions must hold shown ones.
        auto cell = [&](int visual) {
            return view->model()->index(row, header->logicalIndex(visual)).data().toString();
        };
        rows << cell(0) + "=" + cell(1);
    }
    return rows;
}

// One turn of the mouse wheel over widget, in eighths of a degree (120 a notch; positive
// away from the operator), delivered as the window system delivers it.
void turnWheel(QWidget* over, int turned) {
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    // The turn goes in the angle delta and the pixel delta stays empty, as with a plain mouse
    // wheel. The event needs the point both in the widget's own coordinates and on the screen.
    QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, turned), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() passes through event filters and returns once the event is handled, so callers
    // can check the result at once.
    QApplication::sendEvent(over, &event);
}

// Starting point for most tests here: the form open, three flights loaded and the first one
// current, its breakdown already requested once. The fixture must stay declared before the form
// pointer, because members are initialised in declaration order and the pointer comes from
// f.open().
struct Loaded {
    ScreenFixture f;
    TfrmCanProgServ* form;
    Loaded() : form(f.open()) {
        // The replies have to be in place before the filter is entered, since entering it sends
        // the requests. The 7 typed there reaches the server padded to ten digits.
        f.scriptProgramme(QStringLiteral("0000000007"), threeFlights());
        f.enterFilter(QStringLiteral("7"));
    }
    QTableView* flights() const { return form->dbgVooProgServ->View(); }
};

} // namespace

class tst_screen_flights : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyRowChangeFetchesItsBreakdown() {
        Loaded l;
        // Loading alone fetches the first row's breakdown, before any key is pressed.
        QCOMPARE(flightNumbersAsked(l.f.server), QStringList{"1001"});
        QTest::keyClick(l.flights(), Qt::Key_Down);
        QTest::keyClick(l.flights(), Qt::Key_Down);
        QTest::keyClick(l.flights(), Qt::Key_Up);
        // Going back to 1002 asks for it again: a breakdown fetched earlier is not reused.
        QCOMPARE(flightNumbersAsked(l.f.server), QStringList({"1001", "1002", "1003", "1002"}));
        // Call 0 belongs to the load, so call 1 is the first Down, onto flight 1002.
        const auto second = l.f.server.callsTo(QStringLiteral("GetSiglaComp")).at(1);
        QCOMPARE(second.args, QList<wire::Variant>({"0001", "C001", "0000000007", "1002", "T002",
                                                    "03/03/2026 06:15:00"}));
        QCOMPARE(breakdownRows(l.form), QStringList({"Y=102", "C=12"}));
        QCOMPARE(l.form->cdsSiglaComp->FieldByName(QStringLiteral("QTPAXSBYCVS"))->AsString(),
                 QStringLiteral("2"));
        // Four fetches have run by now; a depth above zero would mean one of them left its busy
        // state open.
        QCOMPARE(velmora::BusyDepth(), 0);
    }

    void aClickOnAnotherRowFetchesItsBreakdown() {
        Loaded l;
        const QRect third = l.flights()->visualRect(l.flights()->model()->index(2, 1));
        // Item views take mouse input on their viewport, and visualRect() is in viewport
        // coordinates too.
        QTest::mouseClick(l.flights()->viewport(), Qt::LeftButton, {}, third.center());
        // The click jumps from row 0 to row 2 without asking for flight 1002 on the way.
        QCOMPARE(flightNumbersAsked(l.f.server), QStringList({"1001", "1003"}));
        QCOMPARE(l.form->cdsVooProgServ->CurrentRow(), 2);
    }

    // Clicking the scroll bar's arrow below the rows selects the next flight, as Down does.
    void theScrollBarSelectsAnotherFlight() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptProgramme(QStringLiteral("0000000007"), manyFlights());
        f.enterFilter(QStringLiteral("7"));
        QScrollBar* bar = form->dbgVooProgServ->View()->verticalScrollBar();
        QVERIFY(bar->isVisible());
        // Half the bar's width, measured up from its bottom end, is the middle of the arrow button
        // if that button is about square.
        const int across = bar->width() / 2;
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(across, bar->height() - across));
        QCOMPARE(flightNumbersAsked(f.server), QStringList({"1001", "1002"}));
        QVERIFY(form->lblVooTrecho->Caption().startsWith(QStringLiteral("ASL    1002")));
    }

    // The wheel moves the current row one row per notch in both grids, over the rows or
    // over the scroll bar, like Up and Down: the breakdown follows each real row change, the
    // view scrolls only as far as the row needs and the focus stays.
    void theWheelMovesOneRowPerNotch_data() {
        QTest::addColumn<bool>("classes");
        QTest::addColumn<bool>("overBar");
        QTest::addColumn<QList<int>>("turns");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("flights: one notch down")
            << false << false << QList{-120} << 1 << QStringList{"1002"};
        // Three requests for three moves: the way back up to row 1 fetches 1002 a second time.
        QTest::newRow("flights: two down, one up") << false << false << QList{-120, -120, 120} << 1
                                                   << QStringList({"1002", "1003", "1002"});
        // Small steps add up: three of -40 make one notch of -120, and the fourth leaves -40 over,
        // which is not enough for another row.
        QTest::newRow("flights: a touchpad's small steps")
            << false << false << QList{-40, -40, -40, -40} << 1 << QStringList{"1002"};
        // There is no row above, so nothing changes and no request may go out.
        QTest::newRow("flights: up at the first row")
            << false << false << QList{120} << 0 << QStringList();
        QTest::newRow("flights: over the scroll bar")
            << false << true << QList{-120} << 1 << QStringList{"1002"};
        // Moving through the classes leaves the flight as it is, so the expected request list is
        // empty.
        QTest::newRow("classes: one notch down")
            << true << false << QList{-120} << 1 << QStringList();
        QTest::newRow("classes: over the scroll bar")
            << true << true << QList{-120, -120} << 2 << QStringList();
    }
    void theWheelMovesOneRowPerNotch() {
        QFETCH(bool, classes);
        QFETCH(bool, overBar);
        QFETCH(QList<int>, turns);
        QFETCH(int, row);
        QFETCH(QStringList, asked);
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptProgramme(QStringLiteral("0000000007"), manyFlights());
        // Twelve classes make the breakdown grid overflow and show its scroll bar. The handler is
        // set after scriptProgramme() and before the filter is entered, so the very first fetch
        // already returns these rows.
        f.server.on(QStringLiteral("GetSiglaComp"), [](const support::RecordedCall&) {
            QList<std::tuple<QString, double, double>> rows;
            for (int i = 0; i < 12; ++i) {
                rows.append({QStringLiteral("K%1").arg(i), 0, 10.0 + i});
            }
            return support::Reply::Ok(fixture::Breakdown(rows));
        });
        f.enterFilter(QStringLiteral("7"));
        QWidget* focused = f.focusWidget();
        // Drops the requests made while loading, so the list compared below holds only what the
        // wheel caused.
        f.server.clearRecords();
        vcl::TDBGrid* grid = classes ? form->dbgSiglaComp : form->dbgVooProgServ;
        // The cast gives both branches of the conditional a common base type; the two data sets
        // are reached through different pointers.
        datasnap::TDataSet* set =
            classes ? static_cast<datasnap::TDataSet*>(form->cdsSiglaComp) : form->cdsVooProgServ;
        QScrollBar* bar = grid->View()->verticalScrollBar();
        // A grid lays its scroll bar out once the new rows' geometry is in.
        QTRY_VERIFY(bar->isVisible());

        for (int turned : turns) {
            turnWheel(overBar ? static_cast<QWidget*>(bar) : grid->View()->viewport(), turned);
        }
        QCOMPARE(set->CurrentRow(), row);
        QCOMPARE(grid->View()->currentIndex().row(), row);
        QCOMPARE(flightNumbersAsked(f.server), asked);
        // The rows reached, 2 at most, are in view from the start, so the view has no reason to
        // scroll.
        QCOMPARE(bar->value(), 0);
        QCOMPARE(f.focusWidget(), focused);
        // Row 1 must read 1002, as flights are numbered from 1001. The classes cases skip this
        // because their flight does not change.
        if (!classes) {
            QVERIFY(form->lblVooTrecho->Caption().startsWith(
                QStringLiteral("ASL    %1").arg(1001 + row)));
        }
    }

    // Tab walks the flight's columns, not out of the grid, and selects no other flight.
    void tabMovesBetweenTheFlightsColumns() {
        Loaded l;
        QTableView* view = l.flights();
        const int first = view->currentIndex().column();
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);
        QVERIFY(view->currentIndex().column() != first);
        QCOMPARE(view->currentIndex().row(), 0);
        // Only the request from loading: a change of column within the row must not fetch.
        QCOMPARE(flightNumbersAsked(l.f.server), QStringList{"1001"});
    }

    void routeLineKeepsEmptyPlacesAndDropsMidnight() {
        Loaded l;
        // Ctrl+End goes to the last cell, which puts the third flight on display.
        QTest::keyClick(l.flights(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(l.form->cdsVooProgServ->CurrentRow(), 2);
        // The empty origin leaves its separators on both sides, hence eight spaces between 1003
        // and POA. Midnight is left out here and in the request's date argument below.
        QCOMPARE(l.form->lblVooTrecho->Caption(),
                 QStringLiteral("ASL    1003        POA    05/03/2026"));
        QCOMPARE(l.f.server.callsTo(QStringLiteral("GetSiglaComp")).last().args.value(5).toString(),
                 QStringLiteral("05/03/2026"));
    }

    void aFailedMoveKeepsThePreviousFlightOnDisplay() {
        Loaded l;
        const QString routeBefore = l.form->lblVooTrecho->Caption();
        const QString standByBefore =
            l.form->cdsSiglaComp->FieldByName(QStringLiteral("QTPAXSBYCVS"))->AsString();
        // Replaced only after loading, so the first breakdown is on display and just the next
        // fetch is refused.
        l.f.server.on(QStringLiteral("GetSiglaComp"), [](const support::RecordedCall&) {
            return support::Reply::Refusal(QStringLiteral("Composição indisponível."));
        });
        QTest::keyClick(l.flights(), Qt::Key_Down);
        QCOMPARE(l.f.messages(), QStringList{QStringLiteral("Composição indisponível.")});
        // The cursor is not taken back: grid and data set both stand on row 1 while the route line
        // and the breakdown still show flight 1001. Confirm stays enabled as well.
        QCOMPARE(l.flights()->currentIndex().row(), 1);
        QCOMPARE(l.form->cdsVooProgServ->CurrentRow(), 1);
        QCOMPARE(l.form->lblVooTrecho->Caption(), routeBefore);
        QCOMPARE(l.form->cdsSiglaComp->FieldByName(QStringLiteral("QTPAXSBYCVS"))->AsString(),
                 standByBefore);
        QVERIFY(l.form->sbtConfirma->Enabled());
        QCOMPARE(velmora::BusyDepth(), 0);
    }

    void aFlightWithoutClassesStillEnablesConfirm() {
        Loaded l;
        // An accepted reply with no rows differs from a refusal: the old breakdown is cleared and
        // the route line is filled.
        l.f.server.on(QStringLiteral("GetSiglaComp"), [](const support::RecordedCall&) {
            return support::Reply::Ok(fixture::Breakdown({}));
        });
        QTest::keyClick(l.flights(), Qt::Key_Down);
        QVERIFY(l.form->cdsSiglaComp->IsEmpty());
        QCOMPARE(l.form->lblVooTrecho->Caption().left(8), QStringLiteral("ASL    1"));
        QVERIFY(l.form->sbtConfirma->Enabled());
    }
};

// Supplies main() with a QApplication and runs each private slot as a test. The class is declared
// in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(tst_screen_flights)
#include "tst_flights.moc"
