// The short load run for CI: 64 desks for 20 s against the real server on demo data. No
// call may fail; the server's memory may not run away (a loose bound here: the long run of
// scripts/load measures the 5 % goal on a quiet machine). Timings are printed, not judged.
// The server's metrics are scraped while the desks call, and in the end count exactly the
// calls the desks made, by method and outcome.
#include "deskload.h"
#include "metricsscrape.h"
#include "processstats.h"
#include "serverprocess.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
QString callsOk(const QString& method) {
    return QStringLiteral("mac_appserver_calls_total{method=\"%1\",outcome=\"ok\"}").arg(method);
}
} // namespace

class tst_load_short : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manyDesksAreAllServed() {
        qputenv("QT_LOGGING_RULES", "mac.appserver.calls=false");
        QTemporaryDir dir;
        ServerProcess server;
        QVERIFY2(server.start(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("load.db")),
                              {"--seed-demo", "--metrics-listen", "127.0.0.1:0"}),
                 qPrintable(server.failure()));
        const quint16 metrics = metricsPortOf(server);
        QVERIFY(metrics != 0);
        LoadPlan plan;
        plan.port = server.port();
        plan.serverPid = server.pid();
        QVERIFY(plan.serverPid > 0);
        const QStringList programmes = programmesWithFlights(plan.port, plan.branch);
        QVERIFY(!programmes.isEmpty());

        const QByteArray before = httpGet(metrics, QStringLiteral("/metrics")).body;
        int scrapes = 0;
        int tick = 0;
        double lastSeen = 0;
        bool monotonic = true;
        plan.whileRunning = [&] {
            if (++tick % 10 != 0) {
                return;
            }
            const HttpAnswer answer = httpGet(metrics, QStringLiteral("/metrics"));
            const double seen = seriesValue(answer.body, callsOk("GetSiglaComp")).value_or(-1);
            scrapes += answer.status == 200 ? 1 : 0;
            monotonic = monotonic && seen >= lastSeen;
            lastSeen = seen;
        };
        const LoadFigures figures = runLoad(plan, programmes);
        const QByteArray after = httpGet(metrics, QStringLiteral("/metrics")).body;
        qInfo("clients=%d seconds=%d %s", plan.clients, plan.seconds,
              qPrintable(figures.summary()));
        QVERIFY2(figures.failures == 0, qPrintable(figures.firstFailure));
        QVERIFY(figures.calls >= 2 * plan.clients);
        QVERIFY(figures.rssFirstTenthKb > 0);
        QVERIFY2(figures.growthPercent() <= 50 || !kResidentSizeShowsWhatIsHeld,
                 qPrintable(figures.summary()));

        QVERIFY2(scrapes >= plan.seconds / 2, qPrintable(QString::number(scrapes)));
        QVERIFY(monotonic);
        QCOMPARE(figures.callsByMethod.size(), size_t(2));
        for (const auto& [method, calls] : figures.callsByMethod) {
            const double counted = seriesValue(after, callsOk(method)).value_or(0) -
                                   seriesValue(before, callsOk(method)).value_or(0);
            QCOMPARE(qint64(counted), calls);
            QCOMPARE(seriesValue(after, QStringLiteral("mac_appserver_call_duration_seconds_count"
                                                       "{method=\"%1\"}")
                                            .arg(method)),
                     seriesValue(after, callsOk(method)));
        }
        // Nothing but successes: every error outcome's series stays at 0.
        for (const QByteArray& line : after.split('\n')) {
            if (line.startsWith("mac_appserver_calls_total{") && line.contains("outcome=\"E")) {
                QVERIFY2(line.endsWith(" 0"), line.constData());
            }
        }
        QCOMPARE(server.stop(), 0);
    }
};

QTEST_MAIN(tst_load_short)
#include "tst_load_short.moc"
