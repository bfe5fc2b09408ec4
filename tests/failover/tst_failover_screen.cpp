// The real screen through HAProxy configured as docs/operations.md says, in front of two
// application servers on one PostgreSQL database: with a programme's flights listed, the
// server holding the desk's connection is killed, and the operator's next cursor move
// shows the next flight's breakdown through the other server, with no message.
#include "deskdatabase.h"
#include "failoverrig.h"
#include "screenfixture.h"

#include "velmora/busyanimation.h"
#include "velmora/environment.h"

#include <QTableView>
#include <QTest>

namespace {

// The operator looks at the screen for a moment before moving on.
constexpr int operatorPauseMs = 200;

// The server the balancer has the desk's one connection on, or -1.
int serverHolding(FailoverRig& rig) {
    const QList<BackendServer> servers = rig.balancer().servers(FailoverRig::backend);
    for (int i = 0; i < 2; ++i) {
        for (const BackendServer& server : servers) {
            if (server.name == FailoverRig::name(i) && server.sessions == 1) {
                return i;
            }
        }
    }
    return -1;
}

} // namespace

class tst_failover_screen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nextCursorMoveIsServedByTheOtherServer() {
        if (const QString missing = FailoverRig::missing(); !missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
        FailoverRig rig(QStringLiteral("failoverscreen"));
        insertDeskRows(rig.database().db());
        const QString failure = rig.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The fixture points the desk at its scripted server; this one goes to the balancer.
        ScreenFixture f;
        velmora::SetEnvironment({QStringLiteral("0001"), QStringLiteral("Filial Guarulhos"),
                                 QStringLiteral("127.0.0.1"), rig.port()});
        TfrmCanProgServ* form = f.open();
        f.enterFilter(QStringLiteral("1"));
        QVERIFY2(f.messages().isEmpty(), qPrintable(f.messages().join('\n')));
        QTableView* flights = form->dbgVooProgServ->View();
        QCOMPARE(flights->model()->rowCount(), 3);
        const auto passengers = [&] {
            return form->cdsSiglaComp->FieldByName(QStringLiteral("QTTOTPAXCVS"))->AsString();
        };
        QCOMPARE(passengers(), QStringLiteral("101"));

        const int holding = serverHolding(rig);
        QVERIFY(holding >= 0);
        QVERIFY(rig.kill(holding));
        QTest::qWait(operatorPauseMs);
        QTest::keyClick(flights, Qt::Key_Down);

        QVERIFY2(f.messages().isEmpty(), qPrintable(f.messages().join('\n')));
        QCOMPARE(passengers(), QStringLiteral("102"));
        QCOMPARE(velmora::BusyDepth(), 0);
        QCOMPARE(flights->currentIndex().row(), 1);
        QCOMPARE(serverHolding(rig), 1 - holding);
        QVERIFY(form->sbtConfirma->Enabled());
    }
};

QTEST_MAIN(tst_failover_screen)
#include "tst_failover_screen.moc"
