// Opening the screen from the host entry, opening it again, closing it, the unit's
// initialization and finalization, and a server that cannot be reached at start-up.
#include "Cli_mac07000/unit.h"
#include "contract/canprogserv.h"
#include "screenfixture.h"
#include "vcl/application.h"
#include "vcl/screen.h"
#include "velmora/environment.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTcpServer>
#include <QTest>

// Drives the screen's form through its whole life. Each test builds its own ScreenFixture, opens
// the form with f.open(), and then compares three things: the form's controls, what the fixture's
// server recorded, and the globals frmCanProgServ, boIdCriado and stCdCia. Those globals outlive a
// single test, so the one that sets them by hand ends with the string empty and the flag false
// before the next form is opened.
class tst_screen_lifecycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensInItsStartState() {
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        QVERIFY(form);
        QVERIFY(boIdCriado);
        QCOMPARE(form->medFilial->Text(), QStringLiteral("0001"));
        QCOMPARE(form->edtFilial->Text(), QStringLiteral("Filial Guarulhos"));
        // A braced list in a range-for needs one element type, hence the casts to the common base.
        for (vcl::TCustomEdit* empty : {static_cast<vcl::TCustomEdit*>(form->edtCia),
                                        static_cast<vcl::TCustomEdit*>(form->edtNmCia),
                                        static_cast<vcl::TCustomEdit*>(form->medProg),
                                        static_cast<vcl::TCustomEdit*>(form->edtProg)}) {
            QVERIFY2(empty->Text().isEmpty(), qPrintable(empty->Name()));
        }
        QCOMPARE(form->lblVooTrecho->Caption(), QString());
        QVERIFY(!form->sbtConfirma->Enabled());
        QCOMPARE(f.focusWidget(), form->edtCia->Widget());
        QCOMPARE(form->ActiveControl(), form->edtCia);
        QCOMPARE(f.server.hellos().size(), 1);
        QCOMPARE(f.server.hellos().first().module, QString::fromLatin1(contract::ModuleName));
        QCOMPARE(vcl::Screen()->Cursor(), vcl::crDefault);
        QVERIFY(f.messages().isEmpty());
        // The hello is recorded apart from the calls, so this shows that opening connects but asks
        // the server for nothing.
        QVERIFY(f.server.calls().isEmpty());
        QCOMPARE(f.mdi->subWindowList().size(), 1);
        QCOMPARE(form->MdiSubWindow()->windowTitle(),
                 QStringLiteral("Cancelar Programação de Serviços"));
    }

    void secondOpenShowsTheSameFormAndFocusesTheCompany() {
        ScreenFixture f;
        TfrmCanProgServ* first = f.open();
        QTest::keyClicks(first->edtCia->Widget(), QStringLiteral("asl"));
        // Moving the focus out of edtCia is what fills in the company name compared next.
        first->medFilial->SetFocus();
        QCOMPARE(first->edtNmCia->Text(), QStringLiteral("Aerovia Sul"));

        QCOMPARE(f.open(), first);
        QCOMPARE(f.server.hellos().size(), 1);
        QCOMPARE(f.mdi->subWindowList().size(), 1);
        QCOMPARE(first->edtCia->Text(), QStringLiteral("ASL"));
        QCOMPARE(first->edtNmCia->Text(), QStringLiteral("Aerovia Sul"));
        // The focus was last put in medFilial, so finding it in edtCia proves that the second open
        // moved it.
        QCOMPARE(f.focusWidget(), first->edtCia->Widget());
        QCOMPARE(vcl::Screen()->Cursor(), vcl::crDefault);
    }

    void closingClosesTheConnectionAndForgetsTheForm() {
        ScreenFixture f;
        f.open()->Close();
        // These two checks poll while events are processed, because the disconnect and the form's
        // removal need not be finished when Close() returns.
        QTRY_COMPARE(f.server.openConnections(), 0);
        QTRY_VERIFY(!frmCanProgServ);
        QVERIFY(!boIdCriado);

        TfrmCanProgServ* again = f.open();
        QVERIFY(again);
        // Two hellos on the same server: the reopened form made a connection of its own, unlike a
        // second open of a live form.
        QCOMPARE(f.server.hellos().size(), 2);
        QCOMPARE(again->medFilial->Text(), QStringLiteral("0001"));
    }

    void unitSectionsResetTheModuleState() {
        stCdCia = QStringLiteral("C001");
        boIdCriado = true;
        Cli_mac07000_Finalization();
        QVERIFY(stCdCia.isEmpty());
        // Finalization empties only the string; the flag stays true until the initialization
        // section clears it.
        QVERIFY(boIdCriado);
        Cli_mac07000_Initialization();
        QVERIFY(!boIdCriado);
    }

    void unreachableServerIsReportedAndTheScreenStillOpens() {
        ScreenFixture f;
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // Listening without a port number lets the system choose a free one. It must be read
        // before close(), after which serverPort() returns 0 and nobody listens there.
        const int port = closed.serverPort();
        closed.close();
        velmora::Environment environment = velmora::CurrentEnvironment();
        // Only the port changes, so the branch is still 0001 below. This has to happen before
        // f.open(), which connects.
        environment.serverPort = port;
        velmora::SetEnvironment(environment);

        TfrmCanProgServ* form = f.open();
        QVERIFY(form);
        QCOMPARE(f.messages().size(), 1);
        // Just the beginning is compared, up to the port; the text after it is left open.
        QVERIFY2(f.messages().first().startsWith(
                     QStringLiteral("Não foi possível conectar ao servidor de aplicação em "
                                    "127.0.0.1:%1")
                         .arg(port)),
                 qPrintable(f.messages().first()));
        QCOMPARE(form->medFilial->Text(), QStringLiteral("0001"));
        QCOMPARE(f.focusWidget(), form->edtCia->Widget());
        QVERIFY(!form->netCanProgServ->Connected());
    }
};

QTEST_MAIN(tst_screen_lifecycle)
#include "tst_lifecycle.moc"
