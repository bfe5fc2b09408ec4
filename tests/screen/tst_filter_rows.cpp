// The branch and company rows and the programme row, driven as the operator drives them:
// typing, Tab, the search buttons; what the operator then sees and what the server got.
#include "Cli_mac07000/unit.h"
#include "screenfixture.h"
#include "searchpick.h"
#include "velmora/busyanimation.h"

#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

QWidget* w(vcl::TControl* control) {
    return control->Widget();
}

// Tab triggers the field's validation on exit. It may be refused, so callers check for themselves
// where the focus ended up.
void leaveWithTab(vcl::TControl* control) {
    QTest::keyClick(w(control), Qt::Key_Tab);
}

} // namespace

// Each row validates when it is left and empties the rows below it when its text changes. The
// branch and company are looked up without a server call, the programme through GetProgServico.
// The company code in stCdCia follows its own rule: it changes when a company is accepted, not
// when the fields are emptied.
class tst_screen_filter_rows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The code column is what the field holds after the exit, also when it is refused; stays tells
    // whether the focus was kept in the branch.
    void leavingTheBranch_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("stays");
        // An empty field is not padded to 0000; it is reported as missing.
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "Filial deve ser informada." << true;
        QTest::newRow("unknown") << "9999"
                                 << "9999"
                                 << ""
                                 << "Filial não cadastrada." << true;
        // Short input is filled with zeros on the left to four characters, so 2 becomes 0002.
        QTest::newRow("short digits brought to width") << "2"
                                                       << "0002"
                                                       << "Filial Galeão"
                                                       << "" << false;
        QTest::newRow("letters at width as typed") << "gru1"
                                                   << "GRU1"
                                                   << "Filial Aeroporto"
                                                   << "" << false;
        // Letters are filled up in the same way as digits and turned to upper case: ru1 becomes
        // 0RU1, and the lookup sees that form.
        QTest::newRow("short letters brought to width") << "ru1"
                                                        << "0RU1"
                                                        << ""
                                                        << "Filial não cadastrada." << true;
        // The quote is dropped while typing; the remaining OR1 is then widened to 0OR1.
        QTest::newRow("mask keeps letters and digits only") << "'OR1"
                                                            << "0OR1"
                                                            << ""
                                                            << "Filial não cadastrada." << true;
    }
    void leavingTheBranch() {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(bool, stays);
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        // Fills the company row first, so there is something for the change of branch to clear.
        // Moving the focus away validates the acronym and brings the name.
        QTest::keyClicks(w(form->edtCia), QStringLiteral("asl"));
        form->medFilial->SetFocus();
        QCOMPARE(form->edtNmCia->Text(), QStringLiteral("Aerovia Sul"));
        form->medFilial->LineEdit()->selectAll();
        // The field is emptied by a key, so this is already a change. In the case "empty" nothing
        // more is typed, and the company row is still cleared.
        QTest::keyClick(w(form->medFilial), Qt::Key_Delete);
        QTest::keyClicks(w(form->medFilial), typed);
        leaveWithTab(form->medFilial);

        QCOMPARE(form->medFilial->Text(), code);
        QCOMPARE(form->edtFilial->Text(), name);
        QCOMPARE(f.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(f.focusWidget(), stays ? w(form->medFilial) : w(form->edtCia));
        // Changing the branch emptied the company row on the first keystroke.
        QCOMPARE(form->edtCia->Text(), QString());
        QCOMPARE(form->edtNmCia->Text(), QString());
        QVERIFY(f.server.calls().isEmpty());
    }

    void leavingTheUnchangedBranchLooksItUpAgainAndKeepsTheRowsBelow() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QTest::keyClicks(w(form->edtCia), QStringLiteral("asl"));
        form->medFilial->SetFocus();
        // A name put in by code shows whether the lookup runs: it has to be overwritten although
        // the branch text is the same. With no change of text, the company row below is kept.
        form->edtFilial->SetText(QStringLiteral("stale"));
        leaveWithTab(form->medFilial);
        QCOMPARE(form->edtFilial->Text(), QStringLiteral("Filial Guarulhos"));
        QCOMPARE(form->edtCia->Text(), QStringLiteral("ASL"));
        QCOMPARE(form->edtNmCia->Text(), QStringLiteral("Aerovia Sul"));
    }

    // Code is the value of stCdCia afterwards. It starts as C002, so C002 means left untouched and
    // C001 means set by the accepted company.
    void leavingTheCompany_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // An empty company may be left for another field of the panel; it is reported as missing
        // when the panel itself is left or a programme search needs it.
        QTest::newRow("empty can be left") << ""
                                           << ""
                                           << "C002"
                                           << "";
        QTest::newRow("accepted, upper case") << "asl"
                                              << "Aerovia Sul"
                                              << "C001"
                                              << "";
        QTest::newRow("unknown") << "xyz"
                                 << ""
                                 << "C002"
                                 << "Companhia não cadastrada para Filial informada";
        // A company that is not linked to the branch gets the same message as one that is not
        // registered at all.
        QTest::newRow("not linked to the branch")
            << "vca"
            << ""
            << "C002"
            << "Companhia não cadastrada para Filial informada";
        // A quote in the text makes no difference: the input is answered like any other unknown
        // acronym.
        QTest::newRow("injection") << "' OR"
                                   << ""
                                   << "C002"
                                   << "Companhia não cadastrada para Filial informada";
    }
    void leavingTheCompany() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, message);
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        // Set to another company's code after opening, so that an unchanged value can be told from
        // one written by the lookup.
        stCdCia = QStringLiteral("C002");
        QTest::keyClicks(w(form->edtCia), typed);
        leaveWithTab(form->edtCia);
        QCOMPARE(form->edtNmCia->Text(), name);
        QCOMPARE(stCdCia, code);
        QCOMPARE(f.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(f.focusWidget(), message.isEmpty() ? w(form->medProg) : w(form->edtCia));
    }

    void typingANewAcronymEmptiesTheRowsBelowButKeepsTheCode() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QTest::keyClicks(w(form->edtCia), QStringLiteral("asl"));
        leaveWithTab(form->edtCia);
        // Number and period are set by code, which saves scripting a programme lookup; the edit
        // below must clear both.
        form->medProg->SetText(QStringLiteral("0000000001"));
        form->edtProg->SetText(QStringLiteral("De 01/03/2026 até 02/03/2026"));
        form->edtCia->SetFocus();
        // End puts the cursor after the last letter, so Backspace changes ASL to AS. That single
        // change empties the name and the programme row.
        QTest::keyClick(w(form->edtCia), Qt::Key_End);
        QTest::keyClick(w(form->edtCia), Qt::Key_Backspace);
        QCOMPARE(form->edtNmCia->Text(), QString());
        QCOMPARE(form->medProg->Text(), QString());
        QCOMPARE(form->edtProg->Text(), QString());
        // The code still belongs to the last accepted company while the acronym is being edited;
        // code that reads it before the next validation gets the old one.
        QCOMPARE(stCdCia, QStringLiteral("C001"));
    }

    // The first search picks the branch already in the field, 0001, so there is no change and the
    // company stays. The second picks 0002, a change, and the company is emptied just as when
    // typing.
    void branchSearchPicksARowAndRunsTheCascadeOnlyWhenItChanges() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QTest::keyClicks(w(form->edtCia), QStringLiteral("asl"));
        leaveWithTab(form->edtCia);
        QString title;
        QStringList columns;
        // The handler gets the addresses of title and columns and fills them in when the search
        // dialog opens, so both must outlive the click.
        f.dialogs.setModalHandler(PickByTyping{QStringLiteral("guaru"), &title, &columns});
        QTest::mouseClick(w(form->btpFilial), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Filial"));
        QCOMPARE(columns, QStringList({"Código", "Nome"}));
        QCOMPARE(form->edtCia->Text(), QStringLiteral("ASL"));
        QCOMPARE(form->edtFilial->Text(), QStringLiteral("Filial Guarulhos"));

        columns.clear();
        f.dialogs.setModalHandler(PickByTyping{QStringLiteral("gale"), &title, &columns});
        QTest::mouseClick(w(form->btpFilial), Qt::LeftButton);
        QCOMPARE(form->medFilial->Text(), QStringLiteral("0002"));
        QCOMPARE(form->edtFilial->Text(), QStringLiteral("Filial Galeão"));
        QCOMPARE(form->edtCia->Text(), QString());
        // As with typing, the change of branch empties the visible company but leaves the code.
        QCOMPARE(stCdCia, QStringLiteral("C001"));
        QVERIFY(f.messages().isEmpty());
    }

    void companySearchListsTheBranchsCompaniesAndSetsTheCode() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QString title;
        QStringList columns;
        f.dialogs.setModalHandler(PickByTyping{QStringLiteral("trans"), &title, &columns});
        QTest::mouseClick(w(form->btpCia), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Companhia"));
        QCOMPARE(columns, QStringList({"Sigla", "Nome"}));
        QCOMPARE(form->edtCia->Text(), QStringLiteral("TNB"));
        QCOMPARE(form->edtNmCia->Text(), QStringLiteral("Transnorte Brasil"));
        // The dialog lists acronym and name; picking a row still sets the code, C002, which is not
        // among its columns.
        QCOMPARE(stCdCia, QStringLiteral("C002"));
    }

    void companySearchOfAnUnknownBranchReportsAnEmptyList() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        // Set by code without leaving the field, so the branch is not validated and the search
        // meets an unknown one.
        form->medFilial->SetText(QStringLiteral("9999"));
        bool shown = false;
        f.dialogs.setModalHandler([&](QDialog&) {
            shown = true;
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(w(form->btpCia), Qt::LeftButton);
        // With no rows to offer, the message takes the place of the dialog; the handler would have
        // set the flag had one opened.
        QVERIFY(!shown);
        QCOMPARE(f.messages(), QStringList{QStringLiteral(
                                   "Não há Companhia cadastrada para a Filial informada")});
    }

    void leavingTheProgramme_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("message");
        // Midnight is left out of the period, so its start is a bare date, while the end at 23:59
        // is written with the seconds.
        QTest::newRow("short number brought to width") << "123"
                                                       << "0000000123"
                                                       << "De 01/03/2026 até 31/03/2026 23:59:00"
                                                       << "";
        // An unknown programme is removed from the field, unlike an unknown branch, which stays
        // readable. In both cases the focus is kept.
        QTest::newRow("not registered") << "77"
                                        << ""
                                        << ""
                                        << "Programação de serviços não cadastrada.";
    }
    void leavingTheProgramme() {
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QFETCH(QString, period);
        QFETCH(QString, message);
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        // Answers by the third argument: 0000000123 is found and another number gets an empty
        // list, which the screen treats as not registered.
        f.server.on(QStringLiteral("GetProgServico"), [](const support::RecordedCall& call) {
            if (call.args.value(2).toString() != QStringLiteral("0000000123")) {
                return support::Reply::Ok(fixture::Programmes({}));
            }
            return support::Reply::Ok(fixture::Programmes(
                {{QStringLiteral("0000000123"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                  QDateTime(QDate(2026, 3, 31), QTime(23, 59))}}));
        });
        QTest::keyClicks(w(form->edtCia), QStringLiteral("asl"));
        leaveWithTab(form->edtCia);
        QTest::keyClicks(w(form->medProg), typed);
        // The branch lies inside the same panel, so this leaves the programme field without
        // starting the load of the flights.
        form->medFilial->SetFocus();

        QCOMPARE(form->medProg->Text(), number);
        QCOMPARE(form->edtProg->Text(), period);
        QCOMPARE(f.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(f.focusWidget(), message.isEmpty() ? w(form->medFilial) : w(form->medProg));
        const auto calls = f.server.callsTo(QStringLiteral("GetProgServico"));
        QCOMPARE(calls.size(), 1);
        // This call takes the acronym ASL, not the company code that the flight calls use. The
        // number is sent at full width, so 77 goes out as 0000000077, and the last argument is
        // empty for a lookup of one programme.
        QCOMPARE(calls[0].args,
                 QList<wire::Variant>({"0001", "ASL", typed.rightJustified(10, '0'), ""}));
        QCOMPARE(velmora::BusyDepth(), 0);
    }

    // An empty number is no error at this point: there is no lookup and no message until the panel
    // is left.
    void leavingAnEmptyProgrammeCallsNothing() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        form->medProg->SetFocus();
        form->medFilial->SetFocus();
        QVERIFY(f.server.calls().isEmpty());
        QVERIFY(f.messages().isEmpty());
    }

    void programmeServerFailureLeavesTheListAndTheFocus() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.server.on(QStringLiteral("GetProgServico"), [](const support::RecordedCall&) {
            return support::Reply::Refusal(QStringLiteral("Servidor em manutenção."));
        });
        QTest::keyClicks(w(form->edtCia), QStringLiteral("asl"));
        leaveWithTab(form->edtCia);
        QTest::keyClicks(w(form->medProg), QStringLiteral("5"));
        form->medFilial->SetFocus();
        QCOMPARE(f.messages(), QStringList{QStringLiteral("Servidor em manutenção.")});
        // A refused call says nothing about the number, so it is kept, already widened, and can be
        // tried again; an answer without rows would have cleared it.
        QCOMPARE(form->medProg->Text(), QStringLiteral("0000000005"));
        QVERIFY(!form->cdsProgServico->Active());
        QCOMPARE(velmora::BusyDepth(), 0);
        // The refused exit ends the move the code asked for; nothing moved the focus back.
        QCOMPARE(f.focusWidget(), w(form->medProg));
    }

    void programmeSearch_data() {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty company") << ""
                                       << "Companhia deve ser informada.";
        QTest::newRow("company not linked") << "vca"
                                            << "Companhia não cadastrada para Filial informada";
    }
    void programmeSearch() {
        QFETCH(QString, company);
        QFETCH(QString, message);
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        // Set by code, with the upper case that typing would have produced.
        form->edtCia->SetText(company.toUpper());
        form->medFilial->SetFocus();
        // Drops whatever the focus change reported, so the comparison below sees the search's
        // message alone.
        f.dialogs.clear();
        QWidget* focused = f.focusWidget();
        QTest::mouseClick(w(form->btpProg), Qt::LeftButton);
        QCOMPARE(f.messages(), QStringList{message});
        // A search moves no focus, not even to the company it refuses.
        QCOMPARE(f.focusWidget(), focused);
        // The company is checked before the programmes are requested, so a refused search causes
        // no call.
        QVERIFY(f.server.calls().isEmpty());
    }

    // The second programme is deliberately short. Picked from the list, 42 is taken over as the
    // server sent it, whereas the same number typed and left would become 0000000042.
    void programmeSearchListsThePendingProgrammesAndPicksOneUnadjusted() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.server.on(QStringLiteral("GetProgServico"), [](const support::RecordedCall&) {
            return support::Reply::Ok(fixture::Programmes(
                {{QStringLiteral("0000000010"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                  QDateTime(QDate(2026, 3, 9), QTime(0, 0))},
                 {QStringLiteral("42"), QDateTime(QDate(2026, 4, 1), QTime(6, 30)),
                  QDateTime(QDate(2026, 4, 2), QTime(0, 0))}}));
        });
        QTest::keyClicks(w(form->edtCia), QStringLiteral("asl"));
        QString title;
        QStringList columns;
        f.dialogs.setModalHandler(PickByTyping{QStringLiteral("42"), &title, &columns});
        QTest::mouseClick(w(form->btpProg), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Programação de Serviços"));
        QCOMPARE(columns, QStringList({"Programação", "De", "Até"}));
        QCOMPARE(form->medProg->Text(), QStringLiteral("42"));
        // The start has a time of 06:30 and shows it; the end is at midnight and shows the date
        // alone.
        QCOMPARE(form->edtProg->Text(), QStringLiteral("De 01/04/2026 06:30:00 até 02/04/2026"));
        const auto calls = f.server.calls();
        QCOMPARE(calls.size(), 1);
        // A search sends no number and T as the last argument, where the lookup of one programme
        // sends the number and an empty text.
        QCOMPARE(calls[0].args, QList<wire::Variant>({"0001", "ASL", "", "T"}));
        // The company had been typed but not left; the search validated it, which also filled in
        // the name.
        QCOMPARE(form->edtNmCia->Text(), QStringLiteral("Aerovia Sul"));
    }
};

QTEST_MAIN(tst_screen_filter_rows)
#include "tst_filter_rows.moc"
