// An operator's whole cancellation: the screen, the real application server on its own
// database, and the desk's local database exported from it; the server's audit trail
// records the flight deletion and the cancellation with the desk's identity.
#include "screenhost.h"
#include "serverprocess.h"
#include "storage/boundquery.h"
#include "testdatabase.h"
#include "velmora/busyanimation.h"

#include <QSqlQuery>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Plays an operator's session on the real screen with key presses and mouse clicks, sent to the Qt
// widget behind a control. The test prepares a database, starts the server on it, exports the
// desk's local file and only then opens the screen. From there it picks a programme, deletes one
// flight, cancels the programme and tries to reach it again. Results are checked on the screen and
// also straight in the server's database, including the audit records.
QWidget* w(vcl::TControl* control) {
    return control->Widget();
}

// A search-list script: notes the rows offered, then filters by text and picks.
struct Pick {
    // Left empty, the script only notes the rows and dismisses the dialog without picking.
    QString filter;
    // Belongs to the caller and must live as long as the handler may run.
    QStringList* offered;
    int operator()(QDialog& dialog) const {
        auto* view = dialog.findChild<QTableView*>(QStringLiteral("dbgPesquisa"));
        // Read before anything is typed, so the list holds all that was offered and not what the
        // filter left.
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            *offered << view->model()->index(row, 0).data().toString();
        }
        if (filter.isEmpty()) {
            dialog.reject();
            return dialog.result();
        }
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtFiltro"));
        QTest::keyClicks(edit, filter);
        QTest::keyClick(edit, Qt::Key_Return);
        return dialog.result();
    }
};

// The audit records as "action|flight|leg|take-off|host|user|branch|address", oldest first.
QStringList auditRows(QSqlDatabase& db) {
    // When both records carry the same time, the descending action code settles the order: E, the
    // deletion, comes before C, the cancellation.
    const QString select = QStringLiteral(
        "SELECT IDACAO, NRVOO, CDTRECHO, DTDECOLVOO, NMESTACAO, NMUSUARIO, CDFILIALESTACAO,"
        " NMENDERECO FROM AUDITPROGSERV WHERE CDFILIAL = 'GRU' AND NRPROGSERV = '0000000001'"
        " ORDER BY DTREGISTRO, IDACAO DESC");
    QSqlQuery query = appserver::storage::runBound(db, select, select, {});
    QStringList rows;
    while (query.next()) {
        QStringList values;
        // Must match the eight columns selected above. A null becomes empty text, so a record
        // without a flight reads "C||||" followed by the identity.
        for (int c = 0; c < 8; ++c) {
            values.append(query.value(c).toString());
        }
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace

class tst_e2e : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The whole session runs once on each database kind; the one that isn't available is skipped
    // instead of failing.
    void anOperatorCancelsAProgramme_data() {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgresql") << "postgresql";
    }
    void anOperatorCancelsAProgramme() {
        QFETCH(QString, backend);
        if (!TestDatabase::available(backend)) {
            QSKIP("no PostgreSQL test cluster (MAC_TEST_PG_URL)");
        }
        TestDatabase database(backend, QStringLiteral("e2e"));
        // Brings the database to its starting content before the server opens it, since the counts
        // and numbers below rely on that.
        database.reset();
        ServerProcess server;
        QVERIFY2(server.start(database.urlText()), qPrintable(server.failure()));
        QTemporaryDir desk;
        const QString local = desk.filePath(QStringLiteral("local.db"));
        QString output;
        // The command writes the local file from the same database the server uses, so the desk
        // and the server agree on the codes. Exit code 0 means it worked.
        QCOMPARE(
            runServerCommand({QStringLiteral("--db"), database.urlText(),
                              QStringLiteral("--export-local"), QStringLiteral("sqlite:") + local},
                             &output),
            0);

        ScreenHost host;
        // Both the local file and the server address are given before the screen is opened.
        host.useLocalDatabase(local);
        host.useServer(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("GRU"),
                       QStringLiteral("Guarulhos"));
        TfrmCanProgServ* form = host.open();

        QTest::keyClicks(w(form->edtCia), QStringLiteral("atl"));
        QTest::keyClick(w(form->edtCia), Qt::Key_Tab);
        QCOMPARE(form->edtNmCia->Text(), QStringLiteral("Atlântica Linhas Aéreas"));
        QStringList offered;
        // Set before the click, because the search dialog is modal and runs inside it; the click
        // returns only after the pick is made.
        host.dialogs.setModalHandler(Pick{QStringLiteral("0000000001"), &offered});
        QTest::mouseClick(w(form->btpProg), Qt::LeftButton);
        QVERIFY(offered.contains(QStringLiteral("0000000001")));
        QVERIFY(!offered.contains(QStringLiteral("0000000003")));
        QCOMPARE(form->medProg->Text(), QStringLiteral("0000000001"));

        // Leaving the number field is what loads the flights and puts the focus on their grid.
        QTest::keyClick(w(form->medProg), Qt::Key_Tab);
        QCOMPARE(host.focusWidget(), form->dbgVooProgServ->View());
        QCOMPARE(form->cdsVooProgServ->RecordCount(), 3);
        QVERIFY(!form->cdsSiglaComp->IsEmpty());
        QVERIFY(form->lblVooTrecho->Caption().startsWith(QStringLiteral("ATL    1234    ")));
        // Moves to the flight of 11 March, which must refresh the caption and the dependent list.
        // This is also the flight deleted next, so its date returns in the audit record.
        QTest::keyClick(form->dbgVooProgServ->View(), Qt::Key_Down);
        QVERIFY2(form->lblVooTrecho->Caption().endsWith(QStringLiteral("11/03/2025")),
                 qPrintable(form->lblVooTrecho->Caption()));
        QVERIFY(!form->cdsSiglaComp->IsEmpty());
        QVERIFY(host.messages().isEmpty());

        // The flights list deletes the current flight through its change log.
        form->cdsVooProgServ->Delete();
        QCOMPARE(form->cdsVooProgServ->RecordCount(), 2);
        // No pending change means the deletion has already been sent, and the count taken from the
        // server's database confirms it.
        QCOMPARE(form->cdsVooProgServ->ChangeCount(), 0);
        QCOMPARE(database.count(QStringLiteral("VOOPROGSERV")), 6);
        QVERIFY(host.messages().isEmpty());

        // Queued ahead of the click, as the question is asked while the click is being handled.
        host.dialogs.answer(vcl::mrYes);
        QTest::mouseClick(w(form->sbtConfirma), Qt::LeftButton);
        QCOMPARE(host.messages(),
                 QStringList({QStringLiteral("Deseja cancelar a programação de serviços?"),
                              QStringLiteral("Programação de serviços cancelada com sucesso.")}));
        QCOMPARE(database.status(QStringLiteral("GRU"), QStringLiteral("0000000001")),
                 QStringLiteral("C"));
        QCOMPARE(host.focusWidget(), w(form->medProg));
        // Zero means that whatever showed the busy animation has also ended it.
        QCOMPARE(velmora::BusyDepth(), 0);
        // The screen runs inside this process, so the host and the effective user are those of the
        // test itself. The last parts are the branch given to the screen and the loopback address
        // it connects to.
        const QString identity = QSysInfo::machineHostName() + QLatin1Char('|') +
                                 QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name) +
                                 QStringLiteral("|GRU|127.0.0.1");
        QCOMPARE(auditRows(database.db()),
                 (QStringList{QStringLiteral("E|1234|01|2025-03-11 00:00:00|") + identity,
                              QStringLiteral("C||||") + identity}));

        // The cancelled programme is pending no more: the list leaves it out and a typed
        // number is refused.
        offered.clear();
        host.dialogs.setModalHandler(Pick{QString(), &offered});
        QTest::mouseClick(w(form->btpProg), Qt::LeftButton);
        // Without this, an empty list would satisfy the next check too.
        QVERIFY(!offered.isEmpty());
        QVERIFY(!offered.contains(QStringLiteral("0000000001")));
        host.dialogs.clear();
        QTest::keyClicks(w(form->medProg), QStringLiteral("1"));
        // Moving the focus away makes the screen check the typed number, just as Tab did earlier.
        form->edtCia->SetFocus();
        QCOMPARE(host.messages(),
                 QStringList{QStringLiteral("Programação de serviços não cadastrada.")});
    }
};

QTEST_MAIN(tst_e2e)
#include "tst_e2e.moc"
