// A server whose database takes no writes (a standby, a promotion not yet done, a read-only
// session): every change is refused with a text that says so and changes nothing, reads
// go on, /health answers 503 until the database takes writes again, and a server started
// on it says why it cannot start. PostgreSQL only: the sessions are made read-only by the
// database's default_transaction_read_only.
#include "flightdeletion.h"
#include "methodanswer.h"
#include "metricsscrape.h"
#include "serverprocess.h"
#include "testdatabase.h"
#include "wireclient.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

const QList<wire::Variant> programme{"GRU", "0101", "0000000001"};
const QList<wire::Variant> firstFlight{
    "GRU", "0101", "0000000001", "1234", "01", QDateTime(QDate(2025, 3, 10), QTime(14, 35))};

} // namespace

class tst_appserver_readonly : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (!TestDatabase::available(QStringLiteral("postgresql"))) {
            QSKIP("MAC_TEST_PG_URL is not set: no PostgreSQL cluster");
        }
        database_ = std::make_unique<TestDatabase>(QStringLiteral("postgresql"),
                                                   QStringLiteral("readonly"));
        QVERIFY2(server_.start(database_->urlText(), {"--metrics-listen", "127.0.0.1:0"}),
                 qPrintable(server_.failure()));
        metricsPort_ = metricsPortOf(server_);
        QVERIFY(metricsPort_ != 0);
    }

    void init() {
        setReadOnly(false);
        database_->reset();
    }

    void changesAreRefusedAsReadOnlyAndHealthFails_data() {
        QTest::addColumn<QList<wire::Variant>>("arguments");
        QTest::newRow("cancellation") << programme;
        QTest::newRow("flight deletion")
            << QList<wire::Variant>{flightDeletionDelta({firstFlight})};
    }
    void changesAreRefusedAsReadOnlyAndHealthFails() {
        QFETCH(QList<wire::Variant>, arguments);
        QTRY_COMPARE(httpGet(metricsPort_, "/health").status, 200);
        const QString before = database_->snapshot();
        setReadOnly(true);
        WireClient desk;
        QVERIFY(desk.connectTo(server_.port()));
        QVERIFY(desk.hello());
        // The first call may find its connection ended by the switch; the next is served.
        QTRY_VERIFY(answerOf(desk.call("GetVooProgServ", programme)).succeeded());

        const auto answer = desk.call("SetVooProgServ", arguments);
        const QString refused = errorMessageOf(answer);
        QCOMPARE(errorClassOf(answer), "EDatabase");
        QVERIFY2(refused.contains("só aceita leituras") && refused.contains("nada foi alterado"),
                 qPrintable(refused));
        // The probe's first look may find its own connection ended; the next one reads
        // from a session that takes no writes.
        httpGet(metricsPort_, "/health");
        QCOMPARE(httpGet(metricsPort_, "/health").status, 503);
        QCOMPARE(database_->snapshot(), before);

        // Writable again (a promotion done): healthy, and the change goes through.
        setReadOnly(false);
        QTRY_COMPARE(httpGet(metricsPort_, "/health").status, 200);
        QTRY_VERIFY(answerOf(desk.call("GetVooProgServ", programme)).succeeded());
        QVERIFY(answerOf(desk.call("SetVooProgServ", arguments)).succeeded());
        QVERIFY(database_->snapshot() != before);
    }

    // A server started on it (a URL naming a standby) cannot create its tables, and says
    // why.
    void startingOnItSaysItTakesNoWrites() {
        setReadOnly(true);
        QString output;
        const int exitCode =
            runServerCommand({"--db", database_->urlText(), "--listen", "127.0.0.1:0"}, &output);
        setReadOnly(false);
        QCOMPARE(exitCode, 1);
        QVERIFY2(output.contains("só aceita leituras"), qPrintable(output.right(400)));
    }

    void cleanupTestCase() {
        server_.stop();
        database_.reset();
    }

private:
    // New sessions of the database get the setting; the open ones are ended, so the
    // server's connections reconnect into it, as they would onto a standby.
    void setReadOnly(bool readOnly) {
        QSqlDatabase& db = database_->db();
        QSqlQuery query(db);
        QVERIFY2(query.exec(QStringLiteral("ALTER DATABASE \"%1\" SET "
                                           "default_transaction_read_only = %2")
                                .arg(db.databaseName(), readOnly ? "on" : "off")),
                 qPrintable(query.lastError().text()));
        QVERIFY(query.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                          "pg_stat_activity WHERE datname = '%1' AND pid <> "
                                          "pg_backend_pid()")
                               .arg(db.databaseName())));
    }

    std::unique_ptr<TestDatabase> database_;
    ServerProcess server_;
    quint16 metricsPort_ = 0;
};

QTEST_GUILESS_MAIN(tst_appserver_readonly)
#include "tst_appserver_readonly.moc"
