// A desk confined to its branch, through the real screen and the real server: the operator
// of a desk granted 0001 who types branch 0002 is told, in one message, that the desk has
// no access to 0002; nothing is read or cancelled, and the same screen then cancels a
// programme of 0001, recorded under the desk's proven name.
#include "access/accesstoken.h"
#include "deskdatabase.h"
#include "screenfixture.h"
#include "serverprocess.h"

#include "velmora/environment.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString deskToken = QStringLiteral("balcao-0001-7c3e91d04a");

// One value of the server's database, read beside the running server.
QString serverValue(const QString& url, const QString& select) {
    const QString connection = QStringLiteral("server-value");
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(url.mid(QStringLiteral("sqlite:").size()));
        QSqlQuery query(db);
        if (db.open() && query.exec(select) && query.next()) {
            value = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return value;
}

const QString programmeStatus = QStringLiteral(
    "SELECT IDSITUACAO FROM PROGSERV WHERE CDFILIAL = '0001' AND NRPROGSERV = '0000000001'");

} // namespace

class tst_faults_branch_access : public QObject {
    Q_OBJECT

    void typeBranch(TfrmCanProgServ* form, const QString& branch) {
        form->medFilial->SetFocus();
        QTest::keyClicks(form->medFilial->Widget(), branch);
        QTest::keyClick(form->medFilial->Widget(), Qt::Key_Tab);
    }

private Q_SLOTS:
    void anotherBranchIsRefusedAndTheDeskGoesOn() {
        DeskDatabase db;
        QTemporaryDir dir;
        const QString desks = dir.filePath(QStringLiteral("estacoes"));
        QFile file(desks);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("balcao-0001 0001 sha256:" + appserver::access::tokenDigest(deskToken).toHex() +
                   "\n");
        file.close();
        ServerProcess server;
        QVERIFY2(server.start(db.url(), {"--desks-file", desks}), qPrintable(server.failure()));
        ScreenFixture f;
        velmora::SetEnvironment({QStringLiteral("0001"), QStringLiteral("Filial Guarulhos"),
                                 QStringLiteral("127.0.0.1"), server.port(), deskToken});
        TfrmCanProgServ* form = f.open();

        typeBranch(form, QStringLiteral("0002"));
        QCOMPARE(form->edtFilial->Text(), QStringLiteral("Filial Galeão"));
        f.enterFilter(QStringLiteral("1"));
        QCOMPARE(f.messages(),
                 QStringList{"Acesso negado: a estação balcao-0001 não tem acesso à filial 0002."});
        QCOMPARE(form->dbgVooProgServ->View()->model()->rowCount(), 0);
        QVERIFY(!form->sbtConfirma->Enabled());
        QTest::mouseClick(form->sbtConfirma->Widget(), Qt::LeftButton);
        QCOMPARE(f.messages().size(), 1);
        QCOMPARE(serverValue(db.url(), programmeStatus), QStringLiteral("P"));

        // The number stays in its field, where the focus is, as after any failed call: the
        // operator erases it, picks the desk's own branch, and goes on on the same
        // connection.
        QCOMPARE(f.focusWidget(), form->medProg->Widget());
        f.dialogs.clear();
        QTest::keyClick(form->medProg->Widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->medProg->Widget(), Qt::Key_Backspace);
        typeBranch(form, QStringLiteral("0001"));
        f.enterFilter(QStringLiteral("1"));
        QVERIFY2(f.messages().isEmpty(), qPrintable(f.messages().join(" / ")));
        QCOMPARE(form->dbgVooProgServ->View()->model()->rowCount(), 3);
        f.dialogs.answer(vcl::mrYes);
        QTest::mouseClick(form->sbtConfirma->Widget(), Qt::LeftButton);
        QCOMPARE(serverValue(db.url(), programmeStatus), QStringLiteral("C"));
        QCOMPARE(serverValue(db.url(), QStringLiteral("SELECT NMCREDENCIAL FROM AUDITPROGSERV")),
                 QStringLiteral("balcao-0001"));
        velmora::SetEnvironment({});
    }
};

QTEST_MAIN(tst_faults_branch_access)
#include "tst_faults_branch_access.moc"
