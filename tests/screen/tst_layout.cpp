// The form as the operator meets it: names for tools and screen readers, captions, hints,
// the inputs' masks, lengths and case, the displays the operator cannot type in, the grids'
// columns, the window's fixed size, and the tab order through the filter.
#include "screenfixture.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

namespace {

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
            QCOMPARE(controls[i]->Widget()->accessibleName(), QString::fromLatin1(names[i]));
        }
        QCOMPARE(form->lblCodTela->Caption(), QStringLiteral("MAC07000"));
        QCOMPARE(form->Panel2->Caption(), QStringLiteral("Vôos da Programação de Serviços"));
        QCOMPARE(form->Label3->Caption(), QStringLiteral("Programação"));
        QCOMPARE(form->sbtConfirma->Hint(), QStringLiteral("Cancelar Programação de Serviços"));
        for (velmora::TBtnPesquisa* search : {form->btpFilial, form->btpCia, form->btpProg}) {
            QCOMPARE(search->Hint(), QStringLiteral("Pesquisar"));
            QCOMPARE(search->Widget()->focusPolicy(), Qt::NoFocus);
        }
        for (vcl::TEdit* display : {form->edtFilial, form->edtNmCia, form->edtProg}) {
            QVERIFY(!display->Enabled());
        }
    }

    void theWindowHasAFixedSize() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QCOMPARE(form->Widget()->size(), QSize(695, 473));
        QMdiSubWindow* window = form->MdiSubWindow();
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->pos(), QPoint(260, 157));
    }

    void inputsTakeWhatTheirMasksAllow_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("branch: four, upper case") << "medFilial"
                                                  << "ab1c9"
                                                  << "AB1C";
        QTest::newRow("branch: letters and digits only") << "medFilial"
                                                         << "a-b"
                                                         << "AB";
        QTest::newRow("company: five, upper case") << "edtCia"
                                                   << "abcdefg"
                                                   << "ABCDE";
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
        vcl::TCustomEdit* edit = input == u"medFilial"
                                     ? static_cast<vcl::TCustomEdit*>(form->medFilial)
                                 : input == u"edtCia" ? static_cast<vcl::TCustomEdit*>(form->edtCia)
                                                      : form->medProg;
        edit->SetFocus();
        edit->SetText(QString());
        QTest::keyClicks(edit->Widget(), typed);
        QCOMPARE(edit->Text(), text);
    }

    void gridsShowTheirColumns() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QList<int> widths;
        QCOMPARE(
            shownColumns(form->dbgVooProgServ, &widths),
            QStringList({"Vôo", "Ori", "Des", "Data de Decolagem", "% Ocupação", "Dias Produção"}));
        QCOMPARE(widths[0], 80);
        QCOMPARE(widths[3], 110);
        QCOMPARE(shownColumns(form->dbgSiglaComp),
                 QStringList({"Classe", "Qtde. Pax.", "Stand By"}));
        QVERIFY(form->dbgVooProgServ->View()->editTriggers() == QAbstractItemView::NoEditTriggers);
        QCOMPARE(form->dbgVooProgServ->View()->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    void tabOrderWalksTheFilter() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        form->medFilial->SetFocus();
        QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
        QCOMPARE(f.focusWidget(), form->edtCia->Widget());
        QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
        QCOMPARE(f.focusWidget(), form->medProg->Widget());
        QTest::keyClick(f.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(f.focusWidget(), form->edtCia->Widget());
        QVERIFY(f.messages().isEmpty());
    }
};

QTEST_MAIN(tst_screen_layout)
#include "tst_layout.moc"
