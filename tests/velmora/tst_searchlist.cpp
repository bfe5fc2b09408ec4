// The search button and its list: what it lists, filtering as the operator types, arrows,
// Enter, double-click and Escape, the before-search abort, the empty-list report, and a
// search moving no focus.
#include "datasnap/clientdataset.h"
#include "datasnap/datasource.h"
#include "scripteddialogs.h"
#include "vcl/edit.h"
#include "vcl/exceptions.h"
#include "vcl/form.h"
#include "velmora/btnpesquisa.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// A ready search screen: a three-row set, its source and a button on a form, with OnAfterPesq
// noting each pick. Members are built in the order written, so form and set exist before the
// button and the source take their addresses.
struct Fixture {
    support::ScriptedDialogs dialogs;
    vcl::TForm form{QStringLiteral("frmTeste")};
    datasnap::TClientDataSet set;
    datasnap::TDataSource source{&set};
    velmora::TBtnPesquisa* button = new velmora::TBtnPesquisa(&form, QStringLiteral("btpTeste"));
    QStringList picked;

    Fixture() {
        datasnap::FieldDef code{QStringLiteral("CDCIA"), wire::FieldType::String, 4};
        code.visible = false;
        set.DeclareFields(
            {code,
             {QStringLiteral("SGCIA"), wire::FieldType::String, 5, QStringLiteral("Sigla")},
             {QStringLiteral("NMCIA"), wire::FieldType::String, 50, QStringLiteral("Nome")}});
        set.SetRows({{"C001", "ASL", "Aerovia Sul"},
                     {"C002", "TNB", "Transnorte Brasil"},
                     {"C003", "VCA", "Voa Centro Aérea"}});
        button->DataSource = &source;
        button->Title = QStringLiteral("Companhia");
        button->EmptyError = QStringLiteral("Não há Companhia cadastrada.");
        // Reads the code from the set's current row when the search ends, so a pick has to have
        // moved the set to the chosen row before this handler runs.
        button->OnAfterPesq = [this](QObject*) {
            picked << set.FieldByName(QStringLiteral("CDCIA"))->AsString();
        };
    }

    // Has to be called before Pesquisa, since the actions run inside the modal dialog. They are
    // captured by value because the handler outlives this call; the two controls are looked up by
    // object name.
    void script(std::function<void(QDialog&, QLineEdit*, QTableView*)> operatorActions) {
        dialogs.setModalHandler([operatorActions](QDialog& dialog) {
            operatorActions(dialog, dialog.findChild<QLineEdit*>(QStringLiteral("edtFiltro")),
                            dialog.findChild<QTableView*>(QStringLiteral("dbgPesquisa")));
            return dialog.result();
        });
    }
};

// Counts the rows of the view's own model, so rows the filter drops must leave that model, not
// just be hidden in the view.
int visibleRows(QTableView* view) {
    return view->model()->rowCount();
}

} // namespace

class tst_velmora_searchlist : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTheVisibleFieldsUnderTheirLabels() {
        Fixture f;
        QStringList titles;
        f.script([&](QDialog& dialog, QLineEdit*, QTableView* view) {
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                if (!view->isColumnHidden(c)) {
                    titles << view->model()->headerData(c, Qt::Horizontal).toString();
                }
            }
            dialog.reject();
        });
        f.button->Pesquisa();
        QCOMPARE(f.dialogs.modalTitles(), QStringList{QStringLiteral("Companhia")});
        QCOMPARE(titles, QStringList({"Sigla", "Nome"}));
        QVERIFY(f.picked.isEmpty());
    }

    // A screen reader reads the list as shown: the hidden code is no column of it.
    void readersFindTheShownColumnsOnly() {
        Fixture f;
        QStringList heard;
        f.script([&](QDialog& dialog, QLineEdit*, QTableView* view) {
            QAccessibleTableInterface* table =
                QAccessible::queryAccessibleInterface(view)->tableInterface();
            // Only shown columns count here: index 0 is Sigla. Row 1 is the second company, which
            // gives Sigla=TNB and Nome=Transnorte Brasil.
            for (int c = 0; c < table->columnCount(); ++c) {
                heard << table->columnDescription(c) + "=" +
                             table->cellAt(1, c)->text(QAccessible::Name);
            }
            dialog.reject();
        });
        f.button->Pesquisa();
        QCOMPARE(heard, QStringList({"Sigla=TNB", "Nome=Transnorte Brasil"}));
    }

    void typingFiltersAndArrowsMoveBeforeEnterPicks() {
        Fixture f;
        int filteredRows = -1;
        f.script([&](QDialog&, QLineEdit* filter, QTableView* view) {
            // The letter s keeps ASL (Aerovia Sul) and TNB (Transnorte Brasil) and drops VCA (Voa
            // Centro Aérea), so two rows stay. Down then goes from the first to the second, and
            // Return picks C002, row 1 of the set counted from 0. The keys are sent to the filter
            // box, so Down and Return must act on the list from there.
            QTest::keyClicks(filter, QStringLiteral("s"));
            filteredRows = visibleRows(view);
            QTest::keyClick(filter, Qt::Key_Down);
            QTest::keyClick(filter, Qt::Key_Return);
        });
        f.button->Pesquisa();
        QCOMPARE(filteredRows, 2);
        QCOMPARE(f.picked, QStringList{QStringLiteral("C002")});
        QCOMPARE(f.set.CurrentRow(), 1);
    }

    void doubleClickPicksAndEscapeCancels() {
        Fixture f;
        f.script([](QDialog& dialog, QLineEdit*, QTableView* view) {
            // The cell needs a laid-out window before its rectangle can be clicked. QVERIFY in a
            // lambda returns from the lambda only, so after a failure the test function still goes
            // on.
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            const QRect second = view->visualRect(view->model()->index(1, 1));
            // An item view takes a double click only on the item pressed last, so a plain click on
            // the same cell comes first.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
        });
        f.button->Pesquisa();
        QCOMPARE(f.picked, QStringList{QStringLiteral("C002")});

        f.script([](QDialog&, QLineEdit* filter, QTableView*) {
            QTest::keyClick(filter, Qt::Key_Escape);
        });
        f.button->Pesquisa();
        // Still the one pick from the double click: Escape added none.
        QCOMPARE(f.picked.size(), 1);
    }

    void anAbortBeforeTheSearchShowsNoList() {
        Fixture f;
        // Abort raises EAbort, which must leave Pesquisa uncaught and before the dialog is opened.
        f.button->OnBeforePesq = [](QObject*, bool&) { vcl::Abort(); };
        QVERIFY_THROWS_EXCEPTION(vcl::EAbort, f.button->Pesquisa());
        QVERIFY(f.dialogs.modalTitles().isEmpty());
    }

    void anEmptyListIsReportedInsteadOfShown() {
        Fixture f;
        f.set.EmptyDataSet();
        f.button->Pesquisa();
        QVERIFY(f.dialogs.modalTitles().isEmpty());
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Não há Companhia cadastrada.")});
    }

    // A click is no focus move: the focused control's exit handler, refusing or not, does
    // not run, the list opens, and after a pick or a cancel the focus is where it was.
    void aSearchMovesNoFocus_data() {
        QTest::addColumn<bool>("pick");
        QTest::newRow("picked") << true;
        QTest::newRow("cancelled") << false;
    }
    void aSearchMovesNoFocus() {
        QFETCH(bool, pick);
        Fixture f;
        auto* before = new vcl::TEdit(&f.form, QStringLiteral("edtAntes"));
        auto* input = new vcl::TEdit(&f.form, QStringLiteral("edtCia"));
        input->SetBounds(0, 30, 80, 21);
        f.button->Associate = input;
        QStringList seen;
        // Would note and refuse a focus move away from this edit; the associated edit notes one
        // arriving. Either would add a word to the list besides "before".
        before->OnExit = [&](QObject*) {
            seen << QStringLiteral("exit");
            vcl::Abort();
        };
        input->OnEnter = [&](QObject*) { seen << QStringLiteral("enter"); };
        f.button->OnBeforePesq = [&](QObject*, bool&) { seen << QStringLiteral("before"); };
        f.script([pick](QDialog& dialog, QLineEdit* filter, QTableView*) {
            if (pick) {
                QTest::keyClick(filter, Qt::Key_Return);
            } else {
                dialog.reject();
            }
        });
        // Focus can only be checked in an active window, so the form is shown and activated before
        // the edit gets it.
        f.form.Show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.Widget()));
        before->SetFocus();

        // A real click, not a call to Pesquisa, because it is the mouse press that could shift
        // focus to the button.
        QTest::mouseClick(f.button->Widget(), Qt::LeftButton);
        QCOMPARE(seen, QStringList{"before"});
        QCOMPARE(f.dialogs.modalTitles().size(), 1);
        QCOMPARE(f.picked.size(), pick ? 1 : 0);
        // Qt's focus and the form's own record of its active control are checked apart, as the two
        // could disagree.
        QCOMPARE(QApplication::focusWidget(), before->Widget());
        QCOMPARE(f.form.ActiveControl(), before);
    }
};

QTEST_MAIN(tst_velmora_searchlist)
#include "tst_searchlist.moc"
