// The monitoring the package ships, checked with Prometheus' own promtool: the alert rules
// are valid and fire when they should (mac-appserver-alerts.test.yml); every query of the
// dashboard is valid PromQL, and its panel of servers up shows a dead server, or none at
// all, as 0 rather than as no data. Skipped where promtool (package prometheus) is missing.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An unreadable or malformed dashboard gives an empty array, not a failure, so the callers catch
// it themselves: one by the number of queries, the other by the panel it looks for.
QJsonArray dashboardPanels() {
    QFile file(QStringLiteral(MAC_DASHBOARD));
    return file.open(QIODevice::ReadOnly)
               ? QJsonDocument::fromJson(file.readAll()).object().value("panels").toArray()
               : QJsonArray();
}

// A query as Prometheus gets it with every server chosen in the dashboard's list.
QString queryOf(const QJsonObject& panel, int target = 0) {
    // QJson returns undefined values for a missing target or key, so such a panel gives an empty
    // query. The .* selects every server only where the query compares $instance with =~.
    return panel.value("targets").toArray().at(target).toObject().value("expr").toString().replace(
        QStringLiteral("$instance"), QStringLiteral(".*"));
}

bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

} // namespace

class tst_appserver_alerts : public QObject {
    Q_OBJECT

    QString promtool_;
    QString output_;

    // Succeeds only if the run ends within 60 seconds, without a crash and with exit code 0. Each
    // run replaces output_, which holds the errors too because the two channels are merged.
    bool promtool(const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(promtool_, arguments);
        const bool finished = process.waitForFinished(60000);
        output_ = QString::fromUtf8(process.readAll());
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase() {
        promtool_ = QStandardPaths::findExecutable(QStringLiteral("promtool"));
        if (promtool_.isEmpty()) {
            // A skip in initTestCase skips every test of the class, so the tests can rely on
            // promtool_ being set.
            QSKIP("promtool ausente: instale o pacote prometheus (scripts/setup)");
        }
    }

    void alertRulesAreValid() {
        QVERIFY2(promtool({"check", "rules", MAC_ALERT_RULES}), qPrintable(output_));
    }

    void alertRulesFireWhenTheyShould() {
        QVERIFY2(promtool({"test", "rules", MAC_ALERT_TESTS}), qPrintable(output_));
    }

    // Each query becomes a recording rule, which promtool parses.
    void everyDashboardQueryIsValid() {
        QString rules = QStringLiteral("groups:\n  - name: painel\n    rules:\n");
        int count = 0;
        for (const QJsonValue& value : dashboardPanels()) {
            const QJsonObject panel = value.toObject();
            for (int t = 0; t < panel.value("targets").toArray().size(); ++t) {
                // The number goes in before the query, so a %1 inside the query is left alone.
                // Within YAML single quotes a quote is written twice: job='x' goes in as job=''x''
                // and is read back unchanged.
                rules += QStringLiteral("      - record: painel_consulta_%1\n        expr: '%2'\n")
                             .arg(++count)
                             .arg(queryOf(panel, t).replace(QLatin1Char('\''), "''"));
            }
        }
        // Without a minimum, a dashboard that failed to load would leave an empty rule list and
        // the test would check nothing.
        QVERIFY(count >= 15);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("painel.yml"));
        QVERIFY(writeFile(file, rules));
        QVERIFY2(promtool({"check", "rules", file}), qPrintable(output_ + rules));
    }

    void aDeadServerShowsAsDown_data() {
        QTest::addColumn<QString>("series"); // promtool's input series
        QTest::addColumn<int>("shown");
        // One sample a minute: 1 at minute 0, then 0 from minute 1 to minute 10. The query is
        // evaluated at minute 5, well after the server died.
        QTest::newRow("the only server dead")
            << "      - series: 'up{job=\"mac-appserver\",instance=\"a:9301\"}'\n"
               "        values: '1 0x9'\n"
            << 0;
        QTest::newRow("one of two dead")
            << "      - series: 'up{job=\"mac-appserver\",instance=\"a:9301\"}'\n"
               "        values: '1 0x9'\n"
               "      - series: 'up{job=\"mac-appserver\",instance=\"b:9301\"}'\n"
               "        values: '1x9'\n"
            << 1;
        // No series of the job exists here, so a bare sum would give no sample at all; the query
        // must still yield 0.
        QTest::newRow("none scraped") << "      - series: 'up{job=\"outro\",instance=\"c:9100\"}'\n"
                                         "        values: '1x9'\n"
                                      << 0;
    }

    void aDeadServerShowsAsDown() {
        QFETCH(QString, series);
        QFETCH(int, shown);
        QJsonObject upPanel;
        for (const QJsonValue& value : dashboardPanels()) {
            // The title is the only link to the panel: renaming it in the dashboard means changing
            // it here.
            if (value.toObject().value("title").toString() == QStringLiteral("Servidores no ar")) {
                upPanel = value.toObject();
            }
        }
        QVERIFY(!upPanel.isEmpty());
        // The expected result is a single sample with an empty label set, so a query that kept the
        // instance label would fail even with the right value. No rule files are loaded, as only
        // the dashboard's own expression is under test.
        const QString test =
            QStringLiteral("rule_files: []\nevaluation_interval: 1m\ntests:\n  - interval: 1m\n"
                           "    input_series:\n%1    promql_expr_test:\n"
                           "      - expr: '%2'\n        eval_time: 5m\n        exp_samples:\n"
                           "          - labels: '{}'\n            value: %3\n")
                .arg(series, queryOf(upPanel).replace(QLatin1Char('\''), "''"))
                .arg(shown);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("painel.test.yml"));
        QVERIFY(writeFile(file, test));
        QVERIFY2(promtool({"test", "rules", file}), qPrintable(output_ + test));
    }
};

QTEST_GUILESS_MAIN(tst_appserver_alerts)
#include "tst_appserver_alerts.moc"
