// The filter panel: what leaving it requires and loads, what entering it discards, and the
// reset key.
#include "Cli_mac07000/unit.h"
#include "screenfixture.h"
#include "velmora/busyanimation.h"

#include <QTableView>
#include <QTest>

namespace {

// Key and mouse events need the Qt widget behind a control. For the flights grid the focus is
// compared with View() instead, since the focus lies on that inner view.
QWidget* w(vcl::TControl* control) {
    return control->Widget();
}

const QDateTime takeoff(QDate(2026, 3, 2), QTime(6, 15));

// Flights on three successive days, with 1001 first; the first one is current after a load and
// supplies the caption.
QList<fixture::Flight> threeFlights() {
    return {
        {QStringLiteral("1001"), QStringLiteral("GRU"), QStringLiteral("REC"), takeoff},
        {QStringLiteral("1002"), QStringLiteral("REC"), QStringLiteral("GRU"), takeoff.addDays(1)},
        {QStringLiteral("1003"), QStringLiteral("GRU"), QStringLiteral("POA"), takeoff.addDays(2)}};
}

// The point is counted from the widget's top left corner; without it QTest would click the centre.
void clickInto(vcl::TControl* control) {
    QTest::mouseClick(w(control), Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

// Loading and discarding depend on the focus crossing the border of the panel, not on single
// fields. The tests therefore move the focus with keys and clicks, and look at the lists, the
// caption, the confirm button and the recorded calls afterwards. Server answers have to be
// scripted before the move that triggers the load.
class tst_screen_filter_panel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tabbingOutOfTheProgrammeLoadsTheFlights() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptProgramme(QStringLiteral("0000000007"), threeFlights());
        f.enterFilter(QStringLiteral("7"));

        QCOMPARE(f.focusWidget(), form->dbgVooProgServ->View());
        QCOMPARE(form->cdsVooProgServ->RecordCount(), 3);
        const auto loads = f.server.callsTo(QStringLiteral("GetVooProgServ"));
        QCOMPARE(loads.size(), 1);
        QCOMPARE(loads[0].args, QList<wire::Variant>({"0001", "C001", "0000000007"}));
        // Only the second argument, the company code, is passed by reference, so the server can
        // send back another one. The next test relies on this.
        QCOMPARE(loads[0].byRef, QList<bool>({false, true, false}));
        // One breakdown call for three flights: it is fetched for the current flight, not for the
        // whole list.
        QCOMPARE(f.server.callsTo(QStringLiteral("GetSiglaComp")).size(), 1);
        QCOMPARE(form->cdsSiglaComp->RecordCount(), 2);
        // Built from the company acronym and the first flight, parts separated by four spaces, the
        // date with the day first and the time with seconds.
        QCOMPARE(form->lblVooTrecho->Caption(),
                 QStringLiteral("ASL    1001    GRU    REC    02/03/2026 06:15:00"));
        QVERIFY(form->sbtConfirma->Enabled());
        QCOMPARE(velmora::BusyDepth(), 0);
        QVERIFY(f.messages().isEmpty());
    }

    void theServerMayRewriteTheCompanyCode() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptProgramme(QStringLiteral("0000000007"), {});
        // Has to follow scriptProgramme(), because the later registration for the same method
        // wins. The pair {1, C009} rewrites the argument at index 1, counted from zero.
        f.server.on(QStringLiteral("GetVooProgServ"), [](const support::RecordedCall&) {
            return support::Reply::Ok(fixture::Flights(QStringLiteral("0000000007"), {}),
                                      {{1, wire::Variant("C009")}});
        });
        f.enterFilter(QStringLiteral("7"));
        // stCdCia is not a member of the form, so it is read directly and its value is not bound
        // to the life of one form.
        QCOMPARE(stCdCia, QStringLiteral("C009"));
        QVERIFY(form->cdsVooProgServ->Active());
    }

    // The focus column holds an object name, because the data function runs without a form whose
    // widgets it could point to.
    void leavingTheIncompleteFilter_data() {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no company, no programme") << ""
                                                  << "Companhia deve ser informada."
                                                  << "edtCia";
        QTest::newRow("no programme") << "asl"
                                      << "Programação de serviços deve ser informada."
                                      << "medProg";
    }
    void leavingTheIncompleteFilter() {
        QFETCH(QString, company);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QTest::keyClicks(w(form->edtCia), company);
        // Clicking the grid takes the focus out of the panel, which starts the check. The first
        // missing value is reported and gets the focus back, so with both empty only the company
        // is named.
        clickInto(form->dbgVooProgServ);
        QCOMPARE(f.messages(), QStringList{message});
        QCOMPARE(f.focusWidget()->objectName(), focus);
        // The check comes before the load: an incomplete filter does not reach the server.
        QVERIFY(f.server.calls().isEmpty());
        QVERIFY(!form->cdsVooProgServ->Active());
    }

    void aProgrammeWithoutFlightsEnablesNothing() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptProgramme(QStringLiteral("0000000008"), {});
        // A null QTime next to a valid date makes QDateTime use midnight.
        f.server.on(QStringLiteral("GetProgServico"), [](const support::RecordedCall&) {
            return support::Reply::Ok(fixture::Programmes(
                {{QStringLiteral("0000000008"), QDateTime(QDate(2026, 5, 1), QTime()),
                  QDateTime(QDate(2026, 5, 2), QTime())}}));
        });
        f.enterFilter(QStringLiteral("8"));
        // An answer without rows still opens the list. It is open and empty, whereas a failed load
        // leaves it closed.
        QVERIFY(form->cdsVooProgServ->Active());
        QVERIFY(form->cdsVooProgServ->IsEmpty());
        QVERIFY(!form->cdsSiglaComp->Active());
        // With no current flight there is nothing to ask a breakdown for, so the caption stays
        // empty and the button disabled.
        QVERIFY(f.server.callsTo(QStringLiteral("GetSiglaComp")).isEmpty());
        QCOMPARE(form->lblVooTrecho->Caption(), QString());
        QVERIFY(!form->sbtConfirma->Enabled());
    }

    void failedLoadHidesTheAnimationAndLeavesTheListClosed() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptProgramme(QStringLiteral("0000000007"), threeFlights());
        // Replaces just the flights' answer; the programme lookup scripted above still succeeds,
        // so the failure happens in the load itself.
        f.server.on(QStringLiteral("GetVooProgServ"), [](const support::RecordedCall&) {
            return support::Reply::Failure(QStringLiteral("EDatabase"),
                                           QStringLiteral("Banco de dados indisponível."));
        });
        f.enterFilter(QStringLiteral("7"));
        QCOMPARE(f.messages(), QStringList{QStringLiteral("Banco de dados indisponível.")});
        QVERIFY(!form->cdsVooProgServ->Active());
        // The animation has to be taken down on the failing path as well, or the depth would
        // remain above zero.
        QCOMPARE(velmora::BusyDepth(), 0);
        QVERIFY(!form->sbtConfirma->Enabled());
    }

    void aFailedFirstBreakdownLeavesTheFlightsAndDisablesConfirm() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptProgramme(QStringLiteral("0000000007"), threeFlights());
        f.server.on(QStringLiteral("GetSiglaComp"), [](const support::RecordedCall&) {
            return support::Reply::Refusal(QStringLiteral("Voo sem composição."));
        });
        f.enterFilter(QStringLiteral("7"));
        QCOMPARE(f.messages(), QStringList{QStringLiteral("Voo sem composição.")});
        // The flights had already arrived and are kept, but the caption and the confirm button
        // need the breakdown too, so both remain as before the load.
        QCOMPARE(form->cdsVooProgServ->RecordCount(), 3);
        QVERIFY(!form->cdsSiglaComp->Active());
        QCOMPARE(form->lblVooTrecho->Caption(), QString());
        QVERIFY(!form->sbtConfirma->Enabled());
        QCOMPARE(velmora::BusyDepth(), 0);
    }

    void enteringThePanelDiscardsTheLists_data() {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("click into an input") << true;
        QTest::newRow("shift+tab from the grid") << false;
    }
    void enteringThePanelDiscardsTheLists() {
        QFETCH(bool, byClick);
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptProgramme(QStringLiteral("0000000007"), threeFlights());
        f.enterFilter(QStringLiteral("7"));
        QVERIFY(form->sbtConfirma->Enabled());
        if (byClick) {
            clickInto(form->edtCia);
        } else {
            // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
            QTest::keyClick(form->dbgVooProgServ->View(), Qt::Key_Backtab, Qt::ShiftModifier);
        }
        // The two ways end in different fields, so the test asks only that the focus has left the
        // grid.
        QVERIFY(f.focusWidget() != form->dbgVooProgServ->View());
        QVERIFY(!form->cdsVooProgServ->Active());
        QVERIFY(!form->cdsSiglaComp->Active());
        QCOMPARE(form->lblVooTrecho->Caption(), QString());
        QVERIFY(!form->sbtConfirma->Enabled());
        // Entering discards what was loaded, not what was typed: the number stays and can be used
        // for another load.
        QCOMPARE(form->medProg->Text(), QStringLiteral("0000000007"));
        // The view must follow the closed dataset and show no rows.
        QCOMPARE(form->dbgVooProgServ->View()->model()->rowCount(), 0);
    }

    // The focus goes from the company by Tab, into the branch by click, and by Tab back to the
    // company, without leaving the panel. The programme is empty all the while, yet nobody
    // complains, because completeness is checked on leaving the panel.
    void movingInsideThePanelNeitherEmptiesNorLoads() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QTest::keyClicks(w(form->edtCia), QStringLiteral("asl"));
        QTest::keyClick(w(form->edtCia), Qt::Key_Tab);
        clickInto(form->medFilial);
        QTest::keyClick(w(form->medFilial), Qt::Key_Tab);
        QCOMPARE(f.focusWidget(), w(form->edtCia));
        QVERIFY(f.server.calls().isEmpty());
        QVERIFY(f.messages().isEmpty());
    }

    // The modifiers are stored as int and turned back into Qt::KeyboardModifiers where the key is
    // sent.
    void resetKeyInTheBranch_data() {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F12") << int(Qt::NoModifier);
        QTest::newRow("Shift+F12") << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+F12") << int(Qt::ControlModifier);
    }
    void resetKeyInTheBranch() {
        QFETCH(int, modifiers);
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QTest::keyClicks(w(form->edtCia), QStringLiteral("asl"));
        form->medFilial->SetFocus();
        // Set in code, so there is a number to clear without a programme lookup on the server.
        form->medProg->SetText(QStringLiteral("0000000001"));
        QTest::keyClick(w(form->medFilial), Qt::Key_F12, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.focusWidget(), w(form->medFilial));
        // The branch returns to 0001 while its name is emptied as well: the name is not filled in
        // again until the branch is left and validated.
        QCOMPARE(form->medFilial->Text(), QStringLiteral("0001"));
        // The casts give the braced list one common element type; the edits are of different
        // classes, and the loop could not deduce its type otherwise.
        for (vcl::TCustomEdit* edit : {static_cast<vcl::TCustomEdit*>(form->edtFilial),
                                       static_cast<vcl::TCustomEdit*>(form->edtCia),
                                       static_cast<vcl::TCustomEdit*>(form->edtNmCia),
                                       static_cast<vcl::TCustomEdit*>(form->medProg),
                                       static_cast<vcl::TCustomEdit*>(form->edtProg)}) {
            // A failure names the field, as the line number is the same for all five.
            QVERIFY2(edit->Text().isEmpty(), qPrintable(edit->Name()));
        }
    }

    // F11, and F2 with Ctrl, must leave both the text and the focus alone.
    void otherKeysDoNotReset() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QTest::keyClicks(w(form->edtCia), QStringLiteral("asl"));
        QTest::keyClick(w(form->edtCia), Qt::Key_F11);
        QTest::keyClick(w(form->edtCia), Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(form->edtCia->Text(), QStringLiteral("ASL"));
        QCOMPARE(f.focusWidget(), w(form->edtCia));
    }

    void resetKeyInTheFlightsGridEmptiesTheListsFirst() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptProgramme(QStringLiteral("0000000007"), threeFlights());
        f.enterFilter(QStringLiteral("7"));
        bool listsWereClosedFirst = false;
        // Installed after the load, so the typing in the filter does not reach it. When the reset
        // empties the company, it notes whether both lists are closed by then, and passes the
        // event on to the form's own handler so the rows below are still emptied.
        form->edtCia->OnChange = [&](QObject* sender) {
            listsWereClosedFirst = !form->cdsVooProgServ->Active() && !form->cdsSiglaComp->Active();
            form->edtCiaChange(sender);
        };
        QTest::keyClick(form->dbgVooProgServ->View(), Qt::Key_F12);
        QVERIFY(listsWereClosedFirst);
        QCOMPARE(f.focusWidget(), w(form->medFilial));
        QCOMPARE(form->medFilial->Text(), QStringLiteral("0001"));
        QCOMPARE(form->edtFilial->Text(), QString());
        QCOMPARE(form->edtCia->Text(), QString());
        QVERIFY(!form->sbtConfirma->Enabled());

        // Straight into the grid: the branch is validated again, then the company is missing.
        f.dialogs.clear();
        // The reset left the focus in the branch with an empty name. Leaving it by this click
        // first validates 0001 again, which restores the name, and then the panel's check stops at
        // the empty company.
        clickInto(form->dbgVooProgServ);
        QCOMPARE(form->edtFilial->Text(), QStringLiteral("Filial Guarulhos"));
        QCOMPARE(f.messages(), QStringList{QStringLiteral("Companhia deve ser informada.")});
        QCOMPARE(f.focusWidget(), w(form->edtCia));
    }

    void resetKeyInTheProgrammeValidatesItFirst() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptProgramme(QStringLiteral("0000000007"), threeFlights());
        QTest::keyClicks(w(form->edtCia), QStringLiteral("asl"));
        QTest::keyClick(w(form->edtCia), Qt::Key_Tab);
        // Typed but not left, so the number has not been looked up when F12 arrives.
        QTest::keyClicks(w(form->medProg), QStringLiteral("7"));
        QTest::keyClick(w(form->medProg), Qt::Key_F12);
        const auto calls = f.server.callsTo(QStringLiteral("GetProgServico"));
        // The reset does not skip the field's own validation: 7 is widened to ten digits and
        // looked up once, and after that the number and its period are cleared.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].args.value(2).toString(), QStringLiteral("0000000007"));
        QCOMPARE(form->medProg->Text(), QString());
        QCOMPARE(form->edtProg->Text(), QString());
        QCOMPARE(f.focusWidget(), w(form->medFilial));
    }
};

QTEST_MAIN(tst_screen_filter_panel)
#include "tst_filter_panel.moc"
