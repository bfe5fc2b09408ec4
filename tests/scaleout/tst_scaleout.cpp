// Two mac-appserver processes sharing one PostgreSQL database: what one server changes the
// other sees at once, and desks cancelling one programme through different servers at the
// same moment get exactly one success.
#include "methodanswer.h"
#include "serverprocess.h"
#include "testdatabase.h"
#include "wireclient.h"

#include "storage/schema.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <array>
#include <memory>

namespace {

// The first and third values are also what status() is given below to look this programme up, so
// the two places must change together.
const QList<wire::Variant> cancelFirst{"GRU", "0101", "0000000001"};

} // namespace

class tst_scaleout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QSKIP here skips every test in the class. The database is made before the servers because
    // each is started with its URL.
    void initTestCase() {
        if (!TestDatabase::available(QStringLiteral("postgresql"))) {
            QSKIP("MAC_TEST_PG_URL is not set: no PostgreSQL cluster to share");
        }
        database_ = std::make_unique<TestDatabase>(QStringLiteral("postgresql"),
                                                   QStringLiteral("scaleout"));
        for (ServerProcess& server : servers_) {
            QVERIFY2(server.start(database_->urlText(), {QStringLiteral("--workers"), "2"}),
                     qPrintable(server.failure()));
        }
    }
    // Runs before each test while both servers stay up, so the data is reset underneath running
    // processes.
    void init() { database_->reset(); }

    void aCancellationOnOneServerIsSeenByTheOther() {
        std::array<WireClient, 2> desks;
        for (std::size_t i = 0; i < desks.size(); ++i) {
            QVERIFY(desks[i].connectTo(servers_[i].port()));
            QVERIFY(desks[i].hello());
        }
        // Desk 1 reads through its own server before the change: 3 rows now and 2 after the
        // cancellation, so a server repeating its earlier answer would fail.
        QCOMPARE(answerOf(desks[1].call("GetProgServico", {"GRU", "ATL", "", "T"})).rows().size(),
                 3);
        QVERIFY(answerOf(desks[0].call("SetVooProgServ", cancelFirst)).succeeded());
        QCOMPARE(answerOf(desks[1].call("GetProgServico", {"GRU", "ATL", "", "T"})).rows().size(),
                 2);
        QVERIFY(answerOf(desks[1].call("SetVooProgServ", cancelFirst)).refused());
    }

    void simultaneousCancellationsThroughBothServersLetOneWin() {
        constexpr int desksPerServer = 2;
        for (int round = 0; round < 10; ++round) {
            database_->reset();
            std::array<WireClient, 2 * desksPerServer> desks;
            for (std::size_t i = 0; i < desks.size(); ++i) {
                // The four desks alternate by i % 2: desks 0 and 2 use server 0, desks 1 and 3 use
                // server 1, so cancellations compete inside a server as well as between the two.
                QVERIFY(desks[i].connectTo(servers_[i % servers_.size()].port()));
                QVERIFY(desks[i].hello());
            }
            // All requests go out before any answer is read; call() would hand back each answer
            // before the next desk sent.
            for (WireClient& desk : desks) {
                desk.sendCall("SetVooProgServ", cancelFirst);
            }
            int succeeded = 0;
            for (WireClient& desk : desks) {
                const MethodAnswer answer = answerOf(desk.receive());
                // A losing desk must get a refusal, not some other failure: one success and three
                // refusals a round.
                QVERIFY(answer.succeeded() || answer.refused());
                succeeded += answer.succeeded() ? 1 : 0;
            }
            QCOMPARE(succeeded, 1);
            QCOMPARE(database_->status("GRU", "0000000001"), QStringLiteral("C"));
        }
    }

    void serversStartingTogetherOnAnEmptyDatabaseBothServe() {
        for (int round = 0; round < 5; ++round) {
            for (const char* table : {"SIGLACOMP", "VOOPROGSERV", "PROGSERV", "CIAFILI",
                                      "COMPANHIA", "FILIAL", "BASE"}) {
                QSqlQuery drop(database_->db());
                QVERIFY(drop.exec(QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE")
                                      .arg(QString::fromLatin1(table))));
            }
            std::array<QProcess, 2> starting;
            // start() returns without waiting for the server to be ready, so the two startups can
            // overlap on the emptied database. Port 0 lets the system give each its own port.
            for (QProcess& server : starting) {
                server.start(QStringLiteral(MAC_APPSERVER_BIN),
                             {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                              QStringLiteral("--db"), database_->urlText()});
            }
            for (QProcess& server : starting) {
                QVERIFY(server.waitForReadyRead(15000));
                QVERIFY2(server.readAllStandardOutput().startsWith("listening on "),
                         server.readAllStandardError().constData());
                // Each process must be gone before the next round drops the tables again.
                server.terminate();
                QVERIFY(server.waitForFinished(10000));
            }
        }
        appserver::storage::createSchema(database_->db());
    }

private:
    // Declared first so the servers stop before their database is dropped.
    std::unique_ptr<TestDatabase> database_;
    std::array<ServerProcess, 2> servers_;
};

// Gives main() a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_scaleout)
#include "tst_scaleout.moc"
