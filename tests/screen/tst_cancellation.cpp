// The confirm button: the question, the call with the current row's key, what a success
// leaves, and the failure report after the server's own.
#include "Cli_mac07000/unit.h"
#include "screenfixture.h"
#include "vcl/exceptions.h"
#include "velmora/busyanimation.h"
#include "wire/wire_error.h"

#include <QTableView>
#include <QTest>

namespace {

// Second flights in the tests leave one day later, on 3 March 2026 at 06:15, so the rows differ in
// date as well as in number.
const QDateTime takeoff(QDate(2026, 3, 2), QTime(6, 15));

// Starting point of the tests here: programme 7 loaded through the filter, the second flight
// current, and no dialog or server call on record. The field f must stay declared before form,
// because members are built in declaration order and form is initialised by calling f.open().
struct Loaded {
    ScreenFixture f;
    TfrmCanProgServ* form;
    Loaded() : form(f.open()) {
        // The answers have to be scripted before the filter is entered, since leaving the filter
        // is what asks the server for them.
        f.scriptProgramme(
            QStringLiteral("0000000007"),
            {{QStringLiteral("1001"), QStringLiteral("GRU"), QStringLiteral("REC"), takeoff},
             {QStringLiteral("1002"), QStringLiteral("REC"), QStringLiteral("GRU"),
              takeoff.addDays(1)}});
        f.enterFilter(QStringLiteral("7"));
        // The load leaves the focus in the grid on row 0; one Down makes row 1, flight 1002,
        // current. The refusal test later expects CurrentRow() to be still 1.
        QTest::keyClick(form->dbgVooProgServ->View(), Qt::Key_Down);
        // Without these two resets the messages and calls of the load would be counted together
        // with those of the cancellation.
        f.dialogs.clear();
        f.server.clearRecords();
    }
    // A real click on the Qt widget, so the button's enabled state counts: Qt gives no clicks to a
    // disabled button.
    void clickConfirm() { QTest::mouseClick(form->sbtConfirma->Widget(), Qt::LeftButton); }
};

} // namespace

// Each test builds its own Loaded, prepares the server's and the operator's answers, and then
// clicks. The whole exchange, question, call and messages, runs inside that click, which is why
// answers must be set before it and results can be compared straight after it without waiting.
class tst_screen_cancellation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aConfirmedCancellation() {
        Loaded l;
        // Starts at a value that no comparison below accepts: -1 afterwards means the handler
        // never ran, while 0 would mean the call ran with no animation showing.
        int busyDuringCall = -1;
        QStringList fieldsWhenToldOfSuccess;
        l.f.server.on(QStringLiteral("SetVooProgServ"), [&](const support::RecordedCall&) {
            busyDuringCall = velmora::BusyDepth();
            return support::Reply::Ok();
        });
        // One answer is queued, for the question. The second box offers just OK, and nothing is
        // prepared for it.
        l.f.dialogs.answer(vcl::mrYes);
        l.clickConfirm();

        const auto& asked = l.f.dialogs.requests();
        // Compare the size before indexing. A failed QCOMPARE returns from the test function, so
        // asked[0] and asked[1] are not reached when a box is missing.
        QCOMPARE(asked.size(), 2u);
        QCOMPARE(asked[0].text, QStringLiteral("Deseja cancelar a programação de serviços?"));
        QCOMPARE(asked[0].type, vcl::TMsgDlgType::mtConfirmation);
        QCOMPARE(asked[0].buttons, vcl::TMsgDlgBtn::mbYes | vcl::TMsgDlgBtn::mbNo);
        QCOMPARE(asked[0].helpContext, 1);
        QCOMPARE(asked[1].text, QStringLiteral("Programação de serviços cancelada com sucesso."));
        QCOMPARE(asked[1].type, vcl::TMsgDlgType::mtInformation);
        QCOMPARE(asked[1].buttons, vcl::TMsgDlgButtons(vcl::TMsgDlgBtn::mbOK));
        QCOMPARE(asked[1].helpContext, 0);

        const auto calls = l.f.server.calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].method, QStringLiteral("SetVooProgServ"));
        // The company travels as its code C001, not as the acronym ASL that the field shows, and
        // the programme number in its ten-digit form, although a single 7 was entered.
        QCOMPARE(calls[0].args, QList<wire::Variant>({"0001", "C001", "0000000007"}));
        // Shown once around the call and released again: depth 1 while the server works, 0 after
        // the click.
        QCOMPARE(busyDuringCall, 1);
        QCOMPARE(velmora::BusyDepth(), 0);

        // What hangs on the programme is emptied and the focus waits in the programme field, while
        // the company row below keeps its values, ready for another programme of the same company.
        QCOMPARE(l.f.focusWidget(), l.form->medProg->Widget());
        QCOMPARE(l.form->medProg->Text(), QString());
        QCOMPARE(l.form->edtProg->Text(), QString());
        QCOMPARE(l.form->lblVooTrecho->Caption(), QString());
        // Closed, not merely empty: an open list without rows would fail here.
        QVERIFY(!l.form->cdsVooProgServ->Active());
        QVERIFY(!l.form->cdsSiglaComp->Active());
        QVERIFY(!l.form->sbtConfirma->Enabled());
        QCOMPARE(l.form->edtCia->Text(), QStringLiteral("ASL"));
        QCOMPARE(l.form->edtNmCia->Text(), QStringLiteral("Aerovia Sul"));
    }

    // The state after the click can't tell whether the resets or the message came first, so this
    // test takes a snapshot of the fields each time a message box opens.
    void theSuccessMessageComesAfterTheResets() {
        Loaded l;
        l.f.server.on(QStringLiteral("SetVooProgServ"),
                      [](const support::RecordedCall&) { return support::Reply::Ok(); });
        // What the screen shows at the moment each message box opens.
        struct Watching : vcl::DialogService {
            TfrmCanProgServ* form;
            QStringList seen;
            int MessageDlg(const vcl::MessageRequest& request) override {
                // A snapshot reads text|number|period|caption|depth. The four-string arg() fills
                // %1 to %4 in one pass, and the following arg() puts the depth into %5.
                seen << QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(request.text, form->medProg->Text(), form->edtProg->Text(),
                                 form->lblVooTrecho->Caption())
                            .arg(velmora::BusyDepth());
                // The size is read after the append, so it is 1 for the question, answered Yes,
                // and 2 for the success message, answered OK.
                return seen.size() == 1 ? vcl::mrYes : vcl::mrOk;
            }
            // 0 equals QDialog::Rejected, so a modal dialog opened during the click would count as
            // dismissed.
            int ExecModal(QDialog&) override { return 0; }
        } watching;
        // Must be set before the click, as MessageDlg reads the form's fields through this
        // pointer.
        watching.form = l.form;
        vcl::SetDialogService(&watching);
        l.clickConfirm();
        // The fixture's service goes back in place before the first comparison. A failed
        // comparison returns at once, and the service pointer would then still refer to the local
        // watching object.
        vcl::SetDialogService(&l.f.dialogs);
        QCOMPARE(watching.seen.size(), 2);
        // The number and the start of the period text are still there when the question is asked;
        // the match stops after "De " and leaves the dates open.
        QVERIFY(watching.seen[0].startsWith(
            QStringLiteral("Deseja cancelar a programação de serviços?|0000000007|De ")));
        // Three empty fields and depth 0 give the four bars before the zero: at the success
        // message the resets are done and the animation is gone.
        QCOMPARE(watching.seen[1],
                 QStringLiteral("Programação de serviços cancelada com sucesso.||||0"));
    }

    // After a No the question is the sole message, and the loaded programme stays ready for
    // another click on the button.
    void answeringNoChangesNothing() {
        Loaded l;
        l.f.dialogs.answer(vcl::mrNo);
        l.clickConfirm();
        QCOMPARE(l.f.dialogs.texts(),
                 QStringList{QStringLiteral("Deseja cancelar a programação de serviços?")});
        QVERIFY(l.f.server.calls().isEmpty());
        QCOMPARE(l.form->medProg->Text(), QStringLiteral("0000000007"));
        QCOMPARE(l.form->cdsVooProgServ->RecordCount(), 2);
        QVERIFY(l.form->sbtConfirma->Enabled());
    }

    void aRefusedCancellationIsReportedAfterTheServersMessage() {
        Loaded l;
        // A refusal is an answer that carries the server's own text. That text is shown first,
        // then the screen's general report, and the loaded state is kept.
        l.f.server.on(QStringLiteral("SetVooProgServ"), [](const support::RecordedCall&) {
            return support::Reply::Refusal(QStringLiteral("Programação já cancelada."));
        });
        l.f.dialogs.answer(vcl::mrYes);
        l.clickConfirm();
        QCOMPARE(
            l.f.dialogs.texts(),
            QStringList({QStringLiteral("Deseja cancelar a programação de serviços?"),
                         QStringLiteral("Programação já cancelada."),
                         QStringLiteral("Não foi possível cancelar a programação de serviço.")}));
        QCOMPARE(l.f.dialogs.requests().back().type, vcl::TMsgDlgType::mtError);
        QCOMPARE(velmora::BusyDepth(), 0);
        QCOMPARE(l.form->medProg->Text(), QStringLiteral("0000000007"));
        QCOMPARE(l.form->cdsVooProgServ->RecordCount(), 2);
        // Rows count from zero, so this is flight 1002, the one Loaded moved to: a refused
        // cancellation does not reload or rewind the list.
        QCOMPARE(l.form->cdsVooProgServ->CurrentRow(), 1);
        QVERIFY(l.form->sbtConfirma->Enabled());
        QCOMPARE(l.f.focusWidget(), l.form->dbgVooProgServ->View());
    }

    // An error answer says what became of the change; the operator reads it before the
    // screen's own report, as a refused result's text.
    void anErrorAnswerIsReadBeforeTheFailureReport_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("locked") << QStringLiteral(
            "A programação está sendo alterada por outra estação; tente de novo. Nada foi "
            "alterado.");
        QTest::newRow("outcome unknown")
            << QStringLiteral("Não foi possível confirmar se a alteração foi gravada: a "
                              "conexão com o banco de dados caiu durante a confirmação; confira "
                              "a programação, a próxima consulta mostra como ela ficou.");
    }
    void anErrorAnswerIsReadBeforeTheFailureReport() {
        QFETCH(QString, text);
        Loaded l;
        l.f.server.on(QStringLiteral("SetVooProgServ"), [text](const support::RecordedCall&) {
            // Unlike a refusal this is an error answer with an error class. The operator
            // nevertheless sees the same sequence: question, server's text, screen's report.
            return support::Reply::Failure(QString::fromLatin1(wire::ErrorClass::Database), text);
        });
        l.f.dialogs.answer(vcl::mrYes);
        l.clickConfirm();
        QCOMPARE(
            l.f.dialogs.texts(),
            QStringList({QStringLiteral("Deseja cancelar a programação de serviços?"), text,
                         QStringLiteral("Não foi possível cancelar a programação de serviço.")}));
        QCOMPARE(velmora::BusyDepth(), 0);
        QCOMPARE(l.form->medProg->Text(), QStringLiteral("0000000007"));
        QVERIFY(l.form->sbtConfirma->Enabled());
    }

    void aBrokenConnectionIsReportedTheSameWay() {
        Loaded l;
        l.f.server.on(QStringLiteral("SetVooProgServ"),
                      [](const support::RecordedCall&) { return support::Reply::Drop(); });
        l.f.dialogs.answer(vcl::mrYes);
        l.clickConfirm();
        // No result check ran, so the failure report is the one message after the question.
        QCOMPARE(
            l.f.dialogs.texts(),
            QStringList({QStringLiteral("Deseja cancelar a programação de serviços?"),
                         QStringLiteral("Não foi possível cancelar a programação de serviço.")}));
        // The animation must be released even when the call ends with no answer at all.
        QCOMPARE(velmora::BusyDepth(), 0);
        QVERIFY(l.form->sbtConfirma->Enabled());
    }

    // The programme is cancelled, but entering the filter afterwards fails: that failure
    // shows as itself, and the operator hears of the cancellation as the success it was.
    // The screen is left as entering the filter leaves it, the focus where the refused
    // move kept it.
    void aRefusedFinalFocusMoveStillReportsTheSuccessOnly() {
        Loaded l;
        l.f.server.on(QStringLiteral("SetVooProgServ"),
                      [](const support::RecordedCall&) { return support::Reply::Ok(); });
        // The panel's handler is replaced, not extended, so the closed lists checked below cannot
        // come from this event; the cancellation has to close them itself before it moves the
        // focus.
        l.form->PanFiltro->OnEnter = [](QObject*) {
            throw vcl::Exception(QStringLiteral("Filtro indisponível."));
        };
        l.f.dialogs.answer(vcl::mrYes);
        l.clickConfirm();
        // The order matters: the success is announced before the error from the focus move, and
        // the general failure report does not appear at all.
        QCOMPARE(l.f.dialogs.texts(),
                 QStringList({QStringLiteral("Deseja cancelar a programação de serviços?"),
                              QStringLiteral("Programação de serviços cancelada com sucesso."),
                              QStringLiteral("Filtro indisponível.")}));
        // The late failure must not make the screen send the cancellation a second time.
        QCOMPARE(l.f.server.callsTo(QStringLiteral("SetVooProgServ")).size(), 1);
        QCOMPARE(velmora::BusyDepth(), 0);
        QCOMPARE(l.form->medProg->Text(), QString());
        QCOMPARE(l.form->edtProg->Text(), QString());
        QCOMPARE(l.form->lblVooTrecho->Caption(), QString());
        QCOMPARE(l.f.focusWidget(), l.form->dbgVooProgServ->View());
        QVERIFY(!l.form->cdsVooProgServ->Active());
        QVERIFY(!l.form->cdsSiglaComp->Active());
        QVERIFY(!l.form->sbtConfirma->Enabled());
        QCOMPARE(l.form->edtCia->Text(), QStringLiteral("ASL"));
    }
};

// The test class is declared in this .cpp with Q_OBJECT, so its moc output has to be included
// after it, or the meta-object would be undefined at link time.
QTEST_MAIN(tst_screen_cancellation)
#include "tst_cancellation.moc"
