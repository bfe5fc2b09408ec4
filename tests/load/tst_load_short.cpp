// The short load run for CI: 64 desks for 20 s against the real server on demo data. No
// call may fail; the server's memory may not run away (a loose bound here: the long run of
// scripts/load measures the 5 % goal on a quiet machine). Timings are printed, not judged.
#include "deskload.h"
#include "processstats.h"
#include "serverprocess.h"

#include <QTemporaryDir>
#include <QTest>

class tst_load_short : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manyDesksAreAllServed() {
        qputenv("QT_LOGGING_RULES", "mac.appserver.calls=false");
        QTemporaryDir dir;
        ServerProcess server;
        QVERIFY2(server.start(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("load.db")),
                              {"--seed-demo"}),
                 qPrintable(server.failure()));
        LoadPlan plan;
        plan.port = server.port();
        plan.serverPid = server.pid();
        QVERIFY(plan.serverPid > 0);
        const QStringList programmes = programmesWithFlights(plan.port, plan.branch);
        QVERIFY(!programmes.isEmpty());

        const LoadFigures figures = runLoad(plan, programmes);
        qInfo("clients=%d seconds=%d %s", plan.clients, plan.seconds,
              qPrintable(figures.summary()));
        QVERIFY2(figures.failures == 0, qPrintable(figures.firstFailure));
        QVERIFY(figures.calls >= 2 * plan.clients);
        QVERIFY(figures.rssFirstTenthKb > 0);
        QVERIFY2(figures.growthPercent() <= 50 || !kResidentSizeShowsWhatIsHeld,
                 qPrintable(figures.summary()));
        QCOMPARE(server.stop(), 0);
    }
};

QTEST_MAIN(tst_load_short)
#include "tst_load_short.moc"
