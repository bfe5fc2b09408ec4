// A search button clicked whatever the focused input holds: every button against every
// state the operator can leave an input in. A click is no focus move, so no exit
// validation runs and the only server call is the list's own; the list opens with its own
// rows or reports its empty text; after a pick the focus is where the click found it, and
// what can be confirmed is only what the filter shows.
#include "Cli_mac07000/unit.h"
#include "screenfixture.h"
#include "searchpick.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

QWidget* w(vcl::TControl* control) {
    return control->Widget();
}

void retype(vcl::TCustomEdit* edit, const QString& text) {
    QTest::mouseClick(w(edit), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(edit->LineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit->LineEdit(), Qt::Key_Delete);
    QTest::keyClicks(edit->LineEdit(), text);
}

// Leaves the operator in one of the states the table names.
void reach(ScreenFixture& f, TfrmCanProgServ* form, const QString& state) {
    if (state == u"refused company") {
        retype(form->edtCia, QStringLiteral("vca"));
        QTest::keyClick(w(form->edtCia), Qt::Key_Tab);
        QCOMPARE(f.messages(),
                 QStringList{QStringLiteral("Companhia não cadastrada para Filial informada")});
    } else if (state == u"empty branch") {
        retype(form->medFilial, QString());
    } else if (state == u"unknown branch") {
        retype(form->medFilial, QStringLiteral("xyz9"));
    } else if (state == u"programme typed") {
        retype(form->edtCia, QStringLiteral("asl"));
        QTest::keyClick(w(form->edtCia), Qt::Key_Tab);
        QTest::keyClicks(w(form->medProg), QStringLiteral("9"));
    } else if (state == u"flights listed") {
        f.enterFilter(QStringLiteral("7"));
        QCOMPARE(form->cdsVooProgServ->RecordCount(), 2);
    } else {
        qFatal("unknown state");
    }
}

velmora::TBtnPesquisa* button(TfrmCanProgServ* form, const QString& name) {
    return name == u"btpFilial" ? form->btpFilial
           : name == u"btpCia"  ? form->btpCia
                                : form->btpProg;
}

} // namespace

class tst_screen_searches : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSearchRunsWhateverTheFocusedInputHolds_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("button");
        // Rows the list offers; 0: it does not open.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        // The list's own call; empty: none.
        QTest::addColumn<QList<wire::Variant>>("call");
        QTest::addColumn<QString>("filter");

        const QString noCompany =
            QStringLiteral("Não há Companhia cadastrada para a Filial informada");
        const QList<wire::Variant> none;
        const QList<wire::Variant> programmes{"0001", "ASL", "", "T"};
        const std::tuple<const char*, int, QString, QList<wire::Variant>, QString> perState[][3] = {
            // state "refused company": VCA is not linked to 0001
            {{"btpFilial", 3, {}, none, "gale"},
             {"btpCia", 2, {}, none, "trans"},
             {"btpProg", 0, "Companhia não cadastrada para Filial informada", none, {}}},
            // state "empty branch"
            {{"btpFilial", 3, {}, none, "gale"},
             {"btpCia", 0, noCompany, none, {}},
             {"btpProg", 0, "Companhia deve ser informada.", none, {}}},
            // state "unknown branch"
            {{"btpFilial", 3, {}, none, "gale"},
             {"btpCia", 0, noCompany, none, {}},
             {"btpProg", 0, "Companhia deve ser informada.", none, {}}},
            // state "programme typed": 9 in medProg, never validated
            {{"btpFilial", 3, {}, none, "gale"},
             {"btpCia", 2, {}, none, "trans"},
             {"btpProg", 2, {}, programmes, "0000000008"}},
            // state "flights listed": the focus in the flights grid
            {{"btpFilial", 3, {}, none, "gale"},
             {"btpCia", 2, {}, none, "trans"},
             {"btpProg", 2, {}, programmes, "0000000008"}},
        };
        const char* states[] = {"refused company", "empty branch", "unknown branch",
                                "programme typed", "flights listed"};
        for (size_t s = 0; s < std::size(states); ++s) {
            for (const auto& [name, rows, message, call, filter] : perState[s]) {
                QTest::addRow("%s, %s", states[s], name)
                    << QString::fromLatin1(states[s]) << QString::fromLatin1(name) << rows
                    << message << call << filter;
            }
        }
    }
    void aSearchRunsWhateverTheFocusedInputHolds() {
        QFETCH(QString, state);
        QFETCH(QString, button);
        QFETCH(int, rows);
        QFETCH(QString, message);
        QFETCH(QList<wire::Variant>, call);
        QFETCH(QString, filter);
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptEveryProgramme();
        f.dialogs.setDefaultAnswer(vcl::mrYes);
        reach(f, form, state);
        if (QTest::currentTestFailed()) {
            return;
        }
        QWidget* focused = f.focusWidget();
        vcl::TWinControl* active = form->ActiveControl();
        f.dialogs.clear();
        f.server.clearRecords();

        int offered = 0;
        f.dialogs.setModalHandler(PickByTyping{filter, nullptr, nullptr, &offered});
        QTest::mouseClick(w(::button(form, button)), Qt::LeftButton);

        QCOMPARE(f.dialogs.modalTitles().size(), rows > 0 ? 1 : 0);
        QCOMPARE(offered, rows);
        QCOMPARE(f.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QList<QList<wire::Variant>> sent;
        for (const support::RecordedCall& made : f.server.calls()) {
            QCOMPARE(made.method, QStringLiteral("GetProgServico"));
            sent << made.args;
        }
        QCOMPARE(sent, call.isEmpty() ? QList<QList<wire::Variant>>()
                                      : QList<QList<wire::Variant>>{call});
        QCOMPARE(f.focusWidget(), focused);
        QCOMPARE(form->ActiveControl(), active);

        // The pick changed the filter, so nothing of the earlier one is listed or confirmed.
        QVERIFY(form->cdsVooProgServ->IsEmpty());
        QVERIFY(form->lblVooTrecho->Caption().isEmpty());
        QVERIFY(!form->sbtConfirma->Enabled());
        f.server.clearRecords();
        QTest::mouseClick(w(form->sbtConfirma), Qt::LeftButton);
        QVERIFY(f.server.calls().isEmpty());
    }

    // A pick of what the filter already holds changes nothing: the flights stay listed, and
    // confirming cancels the very programme the filter shows.
    void pickingWhatTheFilterHoldsKeepsItsFlights() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptEveryProgramme();
        f.dialogs.setDefaultAnswer(vcl::mrYes);
        reach(f, form, QStringLiteral("flights listed"));
        const std::pair<velmora::TBtnPesquisa*, const char*> picks[] = {
            {form->btpFilial, "guaru"}, {form->btpCia, "aerovia"}, {form->btpProg, "0000000007"}};
        for (const auto& [search, filter] : picks) {
            f.dialogs.setModalHandler(PickByTyping{QString::fromLatin1(filter)});
            QTest::mouseClick(w(search), Qt::LeftButton);
        }
        QCOMPARE(form->cdsVooProgServ->RecordCount(), 2);
        QVERIFY(form->sbtConfirma->Enabled());
        f.server.clearRecords();
        QTest::mouseClick(w(form->sbtConfirma), Qt::LeftButton);
        const auto sent = f.server.callsTo(QStringLiteral("SetVooProgServ"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].args, QList<wire::Variant>({"0001", "C001", "0000000007"}));
    }

    // After a pick the focus stays where it was; the operator's next move validates what the
    // filter then holds, as any move does.
    void thePickedProgrammeIsValidatedWhenTheOperatorMovesOn() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptEveryProgramme();
        reach(f, form, QStringLiteral("programme typed"));
        f.dialogs.setModalHandler(PickByTyping{QStringLiteral("0000000008")});
        QTest::mouseClick(w(form->btpProg), Qt::LeftButton);
        QCOMPARE(f.focusWidget(), w(form->medProg));
        QCOMPARE(form->medProg->Text(), QStringLiteral("0000000008"));
        f.server.clearRecords();
        QTest::keyClick(w(form->medProg), Qt::Key_Tab);
        QCOMPARE(f.focusWidget(), form->dbgVooProgServ->View());
        QStringList methods;
        for (const support::RecordedCall& made : f.server.calls()) {
            methods << made.method;
        }
        QCOMPARE(methods, QStringList({"GetProgServico", "GetVooProgServ", "GetSiglaComp"}));
        QCOMPARE(f.server.calls().first().args,
                 QList<wire::Variant>({"0001", "ASL", "0000000008", ""}));
        QVERIFY(f.messages().isEmpty());
    }
};

QTEST_MAIN(tst_screen_searches)
#include "tst_searches.moc"
