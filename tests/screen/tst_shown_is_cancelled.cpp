// What the confirm button cancels is the programme the filter shows: every way the filter
// can change while flights are listed, each followed by an attempt to confirm, then by
// leaving the filter and confirming again.
#include "Cli_mac07000/unit.h"
#include "screenfixture.h"
#include "searchpick.h"
#include "vcl/exceptions.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

QWidget* w(vcl::TControl* control) {
    return control->Widget();
}

void clickInto(vcl::TControl* control) {
    QTest::mouseClick(w(control), Qt::LeftButton, {}, QPoint(5, 5));
}

// The click moves the focus in, and Ctrl+A makes the typing replace the old text. The focus stays
// in the input, so the new text has not been confirmed by leaving it when the test goes on.
void retype(vcl::TCustomEdit* edit, const QString& text) {
    clickInto(edit);
    QTest::keyClick(edit->LineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit->LineEdit(), text);
}

void change(ScreenFixture& f, TfrmCanProgServ* form, const QString& how) {
    const auto pick = [&](velmora::TBtnPesquisa* button, const QString& filter) {
        // The handler must be set before the click, because the modal dialog is handed to it while
        // the click is still being processed.
        f.dialogs.setModalHandler(PickByTyping{filter});
        QTest::mouseClick(w(button), Qt::LeftButton);
    };
    if (how == QLatin1String("type branch")) {
        retype(form->medFilial, QStringLiteral("0002"));
    } else if (how == QLatin1String("type company")) {
        retype(form->edtCia, QStringLiteral("tnb"));
    } else if (how == QLatin1String("type programme")) {
        retype(form->medProg, QStringLiteral("8"));
    } else if (how == QLatin1String("pick branch")) {
        pick(form->btpFilial, QStringLiteral("gale"));
    } else if (how == QLatin1String("pick company")) {
        pick(form->btpCia, QStringLiteral("trans"));
    } else if (how == QLatin1String("pick programme")) {
        pick(form->btpProg, QStringLiteral("0000000008"));
    } else if (how == QLatin1String("F12 in the flights")) {
        QTest::keyClick(form->dbgVooProgServ->View(), Qt::Key_F12);
    } else if (how == QLatin1String("F12 in the classes")) {
        // Clicking first moves the focus into the classes grid, so F12 is pressed from there.
        QTest::mouseClick(form->dbgSiglaComp->View()->viewport(), Qt::LeftButton, {},
                          QPoint(20, 10));
        QTest::keyClick(form->dbgSiglaComp->View(), Qt::Key_F12);
    } else if (how == QLatin1String("cancel, filter not entered")) {
        // The throwing handler stays on the form from here on, so the filter also refuses later
        // entries in this row; every row opens its own fixture.
        form->PanFiltro->OnEnter = [](QObject*) {
            throw vcl::Exception(QStringLiteral("Filtro indisponível."));
        };
        QTest::mouseClick(w(form->sbtConfirma), Qt::LeftButton);
    } else {
        // A row added to the data without a branch here stops the run instead of passing with
        // nothing changed.
        qFatal("unknown change");
    }
}

// The programme the filter shows as accepted, by branch, company code and number; a part
// that is not accepted stays empty.
QList<wire::Variant> filterKey(TfrmCanProgServ* form) {
    const bool company = !form->edtNmCia->Text().isEmpty();
    const bool programme = !form->edtProg->Text().isEmpty();
    return {form->medFilial->Text(), company ? stCdCia : QString(),
            programme ? form->medProg->Text() : QString()};
}

// Listed flights belong to the filter, and only they make the confirm button act; a
// confirmation sends nothing but the filter's programme.
void attemptToConfirm(ScreenFixture& f, TfrmCanProgServ* form) {
    const QList<wire::Variant> key = filterKey(form);
    datasnap::TClientDataSet* flights = form->cdsVooProgServ;
    const bool listed = flights->Active() && !flights->IsEmpty();
    if (listed) {
        QCOMPARE(
            QList<wire::Variant>({flights->FieldByName(QStringLiteral("CDFILIAL"))->AsString(),
                                  flights->FieldByName(QStringLiteral("CDCIA"))->AsString(),
                                  flights->FieldByName(QStringLiteral("NRPROGSERV"))->AsString()}),
            key);
    }
    QCOMPARE(form->sbtConfirma->Enabled(), listed);
    f.server.clearRecords();
    QTest::mouseClick(w(form->sbtConfirma), Qt::LeftButton);
    const auto sent = f.server.callsTo(QStringLiteral("SetVooProgServ"));
    QCOMPARE(sent.size(), listed ? 1 : 0);
    for (const support::RecordedCall& call : sent) {
        QCOMPARE(call.args, key);
    }
}

} // namespace

class tst_screen_shown_is_cancelled : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changingTheFilterWhileFlightsAreListed_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"type branch", "type company", "type programme", "pick branch",
                                "pick company", "pick programme", "F12 in the flights",
                                "F12 in the classes", "cancel, filter not entered"}) {
            QTest::newRow(how) << QString::fromLatin1(how);
        }
    }
    void changingTheFilterWhileFlightsAreListed() {
        QFETCH(QString, how);
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptEveryProgramme();
        f.dialogs.setDefaultAnswer(vcl::mrYes);
        f.enterFilter(QStringLiteral("7"));
        QCOMPARE(form->cdsVooProgServ->RecordCount(), 2);

        change(f, form, how);
        attemptToConfirm(f, form);
        if (QTest::currentTestFailed()) {
            return;
        }
        // Leaving the filter loads what it shows, whatever its validations then report. A
        // pick leaves the focus where it was, so after one made from a grid the operator
        // goes back into the filter first.
        if (!w(form->PanFiltro)->isAncestorOf(f.focusWidget())) {
            clickInto(form->medProg);
        }
        QTest::mouseClick(form->dbgVooProgServ->View()->viewport(), Qt::LeftButton, {},
                          QPoint(20, 10));
        attemptToConfirm(f, form);
    }
};

QTEST_MAIN(tst_screen_shown_is_cancelled)
#include "tst_shown_is_cancelled.moc"
