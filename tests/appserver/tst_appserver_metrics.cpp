// The administrator's HTTP address of the server binary (--metrics-listen): calls counted by
// method and outcome with their durations, refusals by cause, open connections, every such
// series there at 0 from the start, the build and the process's figures, and the health
// answer a balancer probes (GET or HEAD), which follows the database down and back up and
// fails without any table the calls use.
#include "backends.h"
#include "methodanswer.h"
#include "metricsscrape.h"
#include "storage/boundquery.h"
#include "wireclient.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Both labels are filled in one arg() call, so text like %2 inside a method name would not be
// substituted again. For "outro" and "EUnknownMethod" the result is
// mac_appserver_calls_total{method="outro",outcome="EUnknownMethod"}.
QString callsSeries(const QString& method, const QString& outcome) {
    return QStringLiteral("mac_appserver_calls_total{method=\"%1\",outcome=\"%2\"}")
        .arg(method, outcome);
}

// The _count series of a histogram says how many durations were observed, not how long they took,
// so tests can expect an exact increase however fast the machine is.
QString durationCount(const QString& method) {
    return QStringLiteral("mac_appserver_call_duration_seconds_count{method=\"%1\"}").arg(method);
}

QString refusedSeries(const QString& cause) {
    return QStringLiteral("mac_appserver_connections_refused_total{cause=\"%1\"}").arg(cause);
}

} // namespace

// Tests drive a real server over its wire port and read the effect on its HTTP port. Where a
// shared server's counters are checked, a test scrapes before and after and compares the
// difference, because earlier tests may already have counted something. init picks the backend and
// port that the helpers at the end of the class rely on.
class tst_appserver_metrics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows added in initTestCase_data are Qt's global test data: the test functions below run once
    // for each of them, multiplied by the rows of their own _data function.
    void initTestCase_data() { Backends::addRows(); }
    void init() {
        MAC_USE_BACKEND(backends_, backend_);
        // The port is read again for each test because the backend can change with the row. Zero
        // means no port was found, and the server's log is then the failure message.
        port_ = metricsPortOf(*backend_->server);
        QVERIFY2(port_ != 0, qPrintable(backend_->server->log()));
    }
    void cleanupTestCase() { backends_.clear(); }

    void callsAreCountedByMethodAndOutcome() {
        WireClient desk;
        QVERIFY(desk.connectTo(backend_->server->port()));
        QVERIFY(desk.hello());
        struct Expected {
            QString series;
            double increase;
        };
        // These increases mirror the calls made below, so a call added there needs its entry
        // changed here. Two unknown names, for example, make the 2 under "outro" with
        // EUnknownMethod.
        const QList<Expected> expected{
            {callsSeries("GetProgServico", "ok"), 3},
            {durationCount("GetProgServico"), 3},
            // A refusal is a result: the call went well, the answer says no.
            {callsSeries("SetVooProgServ", "ok"), 1},
            {callsSeries("GetSiglaComp", "EArgumentCount"), 1},
            {durationCount("GetSiglaComp"), 1},
            // Method names the module does not have share one label.
            {callsSeries("outro", "EUnknownMethod"), 2},
            {callsSeries("outro", "EArgumentType"), 1},
        };
        // This must come before the first call, or that call would already be in the baseline.
        const QByteArray before = scrape();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(answerOf(desk.call("GetProgServico", {"GRU", "ATL", "", "T"})).succeeded());
        }
        QVERIFY(answerOf(desk.call("SetVooProgServ", {"GRU", "0101", "0000000003"})).refused());
        QCOMPARE(errorClassOf(desk.call("GetSiglaComp", {"GRU", "0101"})), "EArgumentCount");
        QCOMPARE(errorClassOf(desk.call("Inexistente", {})), "EUnknownMethod");
        QCOMPARE(errorClassOf(desk.call("Outro nome", {})), "EUnknownMethod");
        // QStringLiteral keeps all three characters, where a plain C string would end at the NUL.
        // The method name is unknown as well, yet the expected outcome is EArgumentType: the bad
        // argument is reported ahead of the name.
        QCOMPARE(errorClassOf(desk.call("Qualquer", {QStringLiteral("a\u0000b")})),
                 "EArgumentType");
        const QByteArray after = scrape();
        for (const Expected& e : expected) {
            // The two defaults differ on purpose of the check: a series missing before the calls
            // counts as 0, while one missing afterwards gives a negative difference that matches
            // no expected increase.
            QCOMPARE(seriesValue(after, e.series).value_or(-1) -
                         seriesValue(before, e.series).value_or(0),
                     e.increase);
        }
        // A name chosen by the client must not become a label, or each invented name would add a
        // series to the exposition.
        QVERIFY(!after.contains("Inexistente"));
    }

    void refusalsAreCountedByCause() {
        const QByteArray before = scrape();
        WireClient unknownModule;
        QVERIFY(unknownModule.connectTo(backend_->server->port()));
        QVERIFY(!unknownModule.hello("dd/MM/yyyy", "HH:mm:ss", "MAC07000.rdmOutro"));
        WireClient garbage;
        QVERIFY(garbage.connectTo(backend_->server->port()));
        // The length is passed explicitly because the data starts with NUL bytes; without it the
        // array would be built as a C string and come out empty.
        garbage.sendRaw(QByteArray("\x00\x00\x00\x01\xff", 5));
        // Sending does not wait for the server to judge the bytes. The close shows that it has
        // acted on them before the second scrape.
        QVERIFY(garbage.waitClosed());
        const QByteArray after = scrape();
        for (const char* cause : {"EUnknownModule", "EProtocol"}) {
            QCOMPARE(seriesValue(after, refusedSeries(cause)).value_or(-1) -
                         seriesValue(before, refusedSeries(cause)).value_or(0),
                     1.0);
        }
    }

    void openConnectionsAreShown() {
        // Disconnections reach the server asynchronously, so connections left by an earlier test
        // may take a moment to go. The TRY form scrapes repeatedly until the count is 0 or the
        // wait runs out.
        QTRY_COMPARE(openConnections(), 0.0);
        {
            // The inner block sets the lifetime of the three clients: leaving it destroys them,
            // and the count must then fall back to 0. The scrapes themselves are not counted,
            // since exactly 3 is expected while one is being answered.
            WireClient desks[3];
            for (WireClient& desk : desks) {
                QVERIFY(desk.connectTo(backend_->server->port()));
                QVERIFY(desk.hello());
            }
            QCOMPARE(openConnections(), 3.0);
        }
        QTRY_COMPARE(openConnections(), 0.0);
    }

    void healthFollowsTheDatabase() {
        QCOMPARE(httpGet(port_, "/health").status, 200);
        QCOMPARE(seriesValue(scrape(), "mac_appserver_database_up"), 1.0);
        // On other drivers the test ends here, with the healthy state checked. What follows relies
        // on statements and server functions that belong to PostgreSQL.
        if (backend_->database->db().driverName() != QLatin1String("QPSQL")) {
            QSKIP("a SQLite file that goes away is tst_appserver_databasefile's case");
        }
        const QList<wire::Variant> flights{"GRU", "0101", "0000000001"};
        WireClient desk;
        QVERIFY(desk.connectTo(backend_->server->port()));
        QVERIFY(desk.hello());
        QCOMPARE(answerOf(desk.call("GetVooProgServ", flights)).rows().size(), 3);

        setDatabaseReachable(false);
        // Results are only collected while the database is unreachable and are compared once it is
        // back. A failing QCOMPARE returns at once, and here that would leave the database closed
        // to the tests that follow.
        const HttpAnswer down = httpGet(port_, "/health");
        const QString failedCall = errorClassOf(desk.call("GetVooProgServ", flights));
        setDatabaseReachable(true);
        QCOMPARE(down.status, 503);
        QCOMPARE(down.body, QStringLiteral("banco de dados inacessível\n").toUtf8());
        QCOMPARE(failedCall, QStringLiteral("EDatabase"));

        const HttpAnswer up = httpGet(port_, "/health");
        QCOMPARE(up.status, 200);
        QCOMPARE(up.body, QByteArray("ok\n"));
        // The desk that saw the failure is served again, and a new one too.
        QCOMPARE(answerOf(desk.call("GetVooProgServ", flights)).rows().size(), 3);
        WireClient another;
        QVERIFY(another.connectTo(backend_->server->port()));
        QVERIFY(another.hello());
        QCOMPARE(answerOf(another.call("GetVooProgServ", flights)).rows().size(), 3);
    }

    // A fresh server shows every series a dashboard's increase() and rate() need, at 0,
    // before the first call or refusal of its kind.
    void everySeriesIsThereFromTheStart() {
        // A separate process is needed because the shared server may already have counted calls
        // and refusals, and these series must be seen at 0.
        ServerProcess fresh;
        QVERIFY2(fresh.start(backend_->database->urlText(), {"--metrics-listen", "127.0.0.1:0"}),
                 qPrintable(fresh.failure()));
        const quint16 port = metricsPortOf(fresh);
        const HttpAnswer answer = httpGet(port, "/metrics");
        QCOMPARE(answer.status, 200);
        const QByteArray exposition = answer.body;
        QStringList zero;
        const QStringList methods{"GetProgServico", "GetVooProgServ", "GetSiglaComp",
                                  "SetVooProgServ", "GetTabelaLocal"};
        // Each method adds nine series: six outcomes, the duration count and two buckets. Five
        // methods make 45, and the two "outro" series and five refusal causes below bring the list
        // to 52.
        for (const QString& method : methods) {
            for (const char* outcome : {"ok", "EArgumentCount", "EArgumentType", "EDatabase",
                                        "EServer", "EFrameTooLarge"}) {
                zero << callsSeries(method, outcome);
            }
            zero << durationCount(method)
                 << QStringLiteral("mac_appserver_call_duration_seconds_bucket{method=\"%1\","
                                   "le=\"1e-05\"}")
                        .arg(method)
                 << QStringLiteral("mac_appserver_call_duration_seconds_bucket{method=\"%1\","
                                   "le=\"5\"}")
                        .arg(method);
        }
        zero << callsSeries("outro", "EUnknownMethod") << callsSeries("outro", "EArgumentType");
        for (const char* cause :
             {"EServerBusy", "EAccessDenied", "EUnknownModule", "EProtocol", "EFrameTooLarge"}) {
            zero << refusedSeries(cause);
        }
        for (const QString& series : zero) {
            // seriesValue gives an optional, and an empty one is not equal to 0.0, so a missing
            // series fails just as a nonzero one does. The message names the series.
            QVERIFY2(seriesValue(exposition, series) == 0.0, qPrintable(series));
        }

        QString version;
        QCOMPARE(runServerCommand({"--version"}, &version), 0);
        // The version is the second word of the --version output: "name 1.2" followed by a newline
        // yields "1.2". The Qt label is compared with the version this test runs on, so test and
        // server must use the same Qt.
        const QString build = QStringLiteral("mac_appserver_build_info{qt=\"%1\",version=\"%2\"}")
                                  .arg(QString::fromLatin1(qVersion()),
                                       version.split(QLatin1Char(' ')).value(1).trimmed());
        QCOMPARE(seriesValue(exposition, build), 1.0);

        // The defaults make a missing series fail: -1 is not above 0, and no open count is below a
        // limit of 0. Processor time further down may truly be 0 in a young process, hence >=
        // there.
        const double open = seriesValue(exposition, "process_open_fds").value_or(-1);
        QVERIFY(open > 0);
        QVERIFY(open < seriesValue(exposition, "process_max_fds").value_or(0));
        QVERIFY(seriesValue(exposition, "process_resident_memory_bytes").value_or(0) > 1e6);
        QVERIFY(seriesValue(exposition, "process_cpu_seconds_total").value_or(-1) >= 0);
        const double started = seriesValue(exposition, "process_start_time_seconds").value_or(0);
        const double now = double(QDateTime::currentSecsSinceEpoch());
        // The window runs from an hour ago to five seconds ahead, which leaves room for rounding
        // and a slow start. A value in milliseconds, or one counted from boot, falls outside it.
        QVERIFY2(started > now - 3600 && started <= now + 5, qPrintable(QString::number(started)));
    }

    void headOnHealthAnswersLikeGet() {
        const HttpAnswer get = httpGet(port_, "/health");
        const HttpAnswer head = httpRequest(port_, "HEAD", "/health");
        QCOMPARE(get.status, 200);
        QCOMPARE(head.status, get.status);
        QCOMPARE(head.body, QByteArray());
    }

    // A call fails on any table it uses that is gone, so the balancer must be told too.
    void healthFailsWithoutAnyTableOfTheCalls_data() {
        QTest::addColumn<QString>("table");
        for (const char* table :
             {"PROGSERV", "COMPANHIA", "VOOPROGSERV", "BASE", "SIGLACOMP", "AUDITPROGSERV"}) {
            QTest::newRow(table) << QString::fromLatin1(table);
        }
    }

    void healthFailsWithoutAnyTableOfTheCalls() {
        QFETCH(QString, table);
        QCOMPARE(httpGet(port_, "/health").status, 200);
        const QString renamed = table + QStringLiteral("_FORA");
        appserver::storage::runPlain(
            backend_->database->db(), QStringLiteral("renomear"),
            QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, renamed));
        // Armed only after the rename has been made, this puts the table back if a check below
        // returns early; otherwise the later rows would run without it.
        auto back = qScopeGuard([&] {
            appserver::storage::runPlain(
                backend_->database->db(), QStringLiteral("renomear de volta"),
                QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(renamed, table));
        });
        const HttpAnswer without = httpGet(port_, "/health");
        QCOMPARE(without.status, 503);
        // Case is ignored because PostgreSQL folds unquoted names to lower case, so its messages
        // say progserv for PROGSERV.
        QVERIFY2(backend_->server->log().contains(table, Qt::CaseInsensitive),
                 qPrintable(backend_->server->log()));
        // The table has to be back before the last health check, but the guard would act only when
        // the function ends. It is dismissed first so that the rename is not attempted a second
        // time.
        back.dismiss();
        appserver::storage::runPlain(
            backend_->database->db(), QStringLiteral("renomear de volta"),
            QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(renamed, table));
        QCOMPARE(httpGet(port_, "/health").status, 200);
    }

    void otherPathsAreNotFound() {
        QCOMPARE(httpGet(port_, "/").status, 404);
        QCOMPARE(httpGet(port_, "/metrics/x").status, 404);
    }

private:
    // Any status but 200 becomes an empty exposition, so a failed scrape shows up in the callers
    // as missing series and their value_or defaults decide.
    QByteArray scrape() {
        const HttpAnswer answer = httpGet(port_, "/metrics");
        return answer.status == 200 ? answer.body : QByteArray();
    }

    // A missing gauge gives -1, which no real count can equal, so it cannot pass for 0 open
    // connections.
    double openConnections() {
        return seriesValue(scrape(), "mac_appserver_open_connections").value_or(-1);
    }

    // Off: the database takes no new connection and every one it has is ended, as when
    // its server goes down. On: it takes connections again. From the cluster's maintenance
    // database, since a database cannot refuse the connection that changes it.
    void setDatabaseReachable(bool reachable) {
        const auto cluster = common::parseDatabaseUrl(qEnvironmentVariable("MAC_TEST_PG_URL"),
                                                      common::Readers::OwnerOnly);
        QVERIFY(std::holds_alternative<appserver::storage::DatabaseUrl>(cluster));
        QSqlDatabase& db = backend_->database->db();
        const QString name = db.databaseName();
        {
            // The handle and its query live in this block because removeDatabase, called after it,
            // requires that nothing still uses the connection.
            QSqlDatabase maintenance = appserver::storage::openDatabase(
                std::get<appserver::storage::DatabaseUrl>(cluster), QStringLiteral("maintenance"));
            QSqlQuery query(maintenance);
            QVERIFY2(query.exec(QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS %2")
                                    .arg(name, reachable ? "true" : "false")),
                     qPrintable(query.lastError().text()));
            // New connections are refused before the existing ones are ended; in the other order a
            // client could reconnect in between. When reachable is true the query is not run at
            // all.
            QVERIFY(reachable || query.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                                           "pg_stat_activity WHERE datname = '%1'")
                                                .arg(name)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("maintenance"));
        if (reachable) {
            // The test's own connection was among those ended, so it is reopened here before later
            // steps and tests use it.
            db.close();
            QVERIFY(db.open());
        }
    }

    // Port 0 asks the system for a free port, so servers running side by side do not collide. The
    // real port is the one init reads back.
    Backends backends_{QStringLiteral("metrics"), QStringList{"--metrics-listen", "127.0.0.1:0"}};
    Backends::Backend* backend_ = nullptr;
    quint16 port_ = 0;
};

QTEST_GUILESS_MAIN(tst_appserver_metrics)
#include "tst_appserver_metrics.moc"
