// Calls that reach one worker together and are served in one turn of its loop: the server
// is held stopped while the desks send, so every request is waiting when it resumes.
// Each sees every commit that finished before it was sent, a cancellation among breakdown
// reads works and later calls see it, and a failed call leaves the others' answers right.
#include "contract/canprogserv.h"
#include "contract/localcache.h"
#include "methodanswer.h"
#include "servertestcase.h"
#include "wireclient.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QList<wire::Variant> firstFlight{"GRU",  "0101", "0000000001",
                                       "1234", "01",   "10/03/2025 14:35:00"};
const QList<wire::Variant> secondFlight{"GRU", "0101", "0000000001", "1234", "01", "11/03/2025"};

bool run(QSqlDatabase& db, const QString& statement) {
    QSqlQuery query(db);
    return query.exec(statement);
}

// CIAFILI under another name while it lives, so reading it fails on the database.
struct LocalTableAway {
    explicit LocalTableAway(QSqlDatabase& db)
        : db(db), gone(run(db, QStringLiteral("ALTER TABLE CIAFILI RENAME TO CIAFILI_FORA"))) {}
    ~LocalTableAway() { restore(); }
    bool restore() {
        if (gone && run(db, QStringLiteral("ALTER TABLE CIAFILI_FORA RENAME TO CIAFILI"))) {
            gone = false;
        }
        return !gone;
    }
    QSqlDatabase& db;
    bool gone;
};

} // namespace

class tst_appserver_turns : public ServerTestCase {
    Q_OBJECT

public:
    tst_appserver_turns() : ServerTestCase(QStringLiteral("turns"), {"--workers", "1"}) {}

private Q_SLOTS:
    // A breakdown sent after another connection committed sees the commit, though it is
    // served in the turn of a breakdown sent before it, and after turns that read the
    // flight as it was.
    void aBatchedReadSeesACommitThatPrecededIt() {
        auto desks = greeted(4);
        QVERIFY(!desks.empty());
        for (auto& desk : desks) {
            QCOMPARE(classes(answerOf(desk->call("GetSiglaComp", firstFlight))),
                     QStringLiteral("C:2:12,Y:5:140"));
        }
        bool committed = false;
        QVERIFY(inOneTurn([&] {
            desks[0]->sendCall("GetSiglaComp", firstFlight);
            committed = run(backend_->database->db(),
                            QStringLiteral("UPDATE SIGLACOMP SET QTTOTPAXCVS = QTTOTPAXCVS + 1000"
                                           " WHERE CDFILIAL = 'GRU' AND NRPROGSERV = '0000000001'"
                                           " AND NRVOO = '1234' AND CDTRECHO = '01'"));
            for (size_t i = 1; i < desks.size(); ++i) {
                desks[i]->sendCall("GetSiglaComp", i % 2 ? firstFlight : secondFlight);
            }
        }));
        QVERIFY(committed);
        // Sent before the commit: either is right.
        const QString first = classes(answerOf(desks[0]->receive()));
        QVERIFY2(first == QStringLiteral("C:2:12,Y:5:140") ||
                     first == QStringLiteral("C:2:1012,Y:5:1140"),
                 qPrintable(first));
        for (size_t i = 1; i < desks.size(); ++i) {
            QCOMPARE(classes(answerOf(desks[i]->receive())),
                     i % 2 ? QStringLiteral("C:2:1012,Y:5:1140")
                           : QStringLiteral("C:0:1008,W:1:1030,Y:3:1120"));
        }
    }

    // Breakdowns before and after a cancellation in the same turn, and reads of the
    // cancelled programme after it, on its own connection and on another.
    void aCancellationAmongBatchedReadsWorksAndLaterCallsSeeIt() {
        auto desks = greeted(4);
        QVERIFY(!desks.empty());
        WireClient& before = *desks[0];
        WireClient& canceller = *desks[1];
        WireClient& after = *desks[2];
        WireClient& breakdownAfter = *desks[3];
        for (auto& desk : desks) { // each has read the programme as pending
            QCOMPARE(
                answerOf(desk->call("GetVooProgServ", {"GRU", "0101", "0000000001"})).rows().size(),
                3);
        }
        QVERIFY(inOneTurn([&] {
            before.sendCall("GetSiglaComp", firstFlight);
            canceller.sendCall("SetVooProgServ", {"GRU", "0101", "0000000001"});
            canceller.sendCall("GetProgServico", {"GRU", "ATL", "", "T"});
            after.sendCall("GetVooProgServ", {"GRU", "0101", "0000000001"});
            breakdownAfter.sendCall("GetSiglaComp", secondFlight);
        }));
        QCOMPARE(classes(answerOf(before.receive())), QStringLiteral("C:2:12,Y:5:140"));
        const MethodAnswer cancelled = answerOf(canceller.receive());
        QVERIFY2(cancelled.succeeded(), qPrintable(cancelled.message));
        QCOMPARE(column(answerOf(canceller.receive()), 0),
                 QStringList({"0000000002", "0000000006"}));
        const MethodAnswer flights = answerOf(after.receive());
        QVERIFY(flights.succeeded());
        QVERIFY(flights.rows().isEmpty());
        QCOMPARE(classes(answerOf(breakdownAfter.receive())),
                 QStringLiteral("C:0:8,W:1:30,Y:3:120"));
        QCOMPARE(backend_->database->status("GRU", "0000000001"), QStringLiteral("C"));
        // The next turn writes as well: no read of the last one holds the database.
        QVERIFY(answerOf(before.call("SetVooProgServ", {"GRU", "0101", "0000000002"})).succeeded());
        QCOMPARE(backend_->database->status("GRU", "0000000002"), QStringLiteral("C"));
    }

    // A call that fails (a database failure, an unknown method, a wrong argument count)
    // among breakdowns sent after a commit: every other answer is right and fresh, and the
    // failed desk's next call is served.
    void aFailedCallAmongBatchedReadsLeavesTheOthersRight_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QList<wire::Variant>>("arguments");
        QTest::addColumn<QString>("errorClass");
        QTest::newRow("database failure")
            << QString::fromLatin1(contract::localcache::ModuleName) << "GetTabelaLocal"
            << QList<wire::Variant>{"CIAFILI"} << "EDatabase";
        QTest::newRow("unknown method") << QString::fromLatin1(contract::ModuleName) << "GetNada"
                                        << QList<wire::Variant>{} << "EUnknownMethod";
        QTest::newRow("argument count")
            << QString::fromLatin1(contract::ModuleName) << "GetSiglaComp"
            << QList<wire::Variant>{"GRU"} << "EArgumentCount";
    }
    void aFailedCallAmongBatchedReadsLeavesTheOthersRight() {
        QFETCH(QString, module);
        QFETCH(QString, method);
        QFETCH(QList<wire::Variant>, arguments);
        QFETCH(QString, errorClass);
        auto desks = greeted(4);
        QVERIFY(!desks.empty());
        WireClient failing;
        QVERIFY(failing.connectTo(backend_->server->port()));
        QVERIFY(failing.hello(QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss"), module));
        for (auto& desk : desks) {
            QVERIFY(answerOf(desk->call("GetSiglaComp", firstFlight)).succeeded());
        }
        QSqlDatabase& db = backend_->database->db();
        // The local table the failing call reads is gone while it runs.
        LocalTableAway away(db);
        QVERIFY(away.gone);
        QVERIFY(run(db, QStringLiteral("UPDATE SIGLACOMP SET QTPAXSBYCVS = QTPAXSBYCVS + 50"
                                       " WHERE CDFILIAL = 'GRU' AND NRPROGSERV = '0000000001'")));
        QVERIFY(inOneTurn([&] {
            desks[0]->sendCall("GetSiglaComp", firstFlight);
            desks[1]->sendCall("GetSiglaComp", secondFlight);
            failing.sendCall(method, arguments);
            desks[2]->sendCall("GetSiglaComp", firstFlight);
            desks[3]->sendCall("GetVooProgServ", {"GRU", "0101", "0000000001"});
        }));
        QCOMPARE(classes(answerOf(desks[0]->receive())), QStringLiteral("C:52:12,Y:55:140"));
        QCOMPARE(classes(answerOf(desks[1]->receive())), QStringLiteral("C:50:8,W:51:30,Y:53:120"));
        QCOMPARE(errorClassOf(failing.receive()), errorClass);
        QCOMPARE(classes(answerOf(desks[2]->receive())), QStringLiteral("C:52:12,Y:55:140"));
        QCOMPARE(answerOf(desks[3]->receive()).rows().size(), 3);
        QVERIFY(away.restore());
        QCOMPARE(answerOf(failing.call("GetTabelaLocal", {"CIAFILI"})).succeeded(),
                 module == QString::fromLatin1(contract::localcache::ModuleName));
        QCOMPARE(classes(answerOf(desks[0]->call("GetSiglaComp", firstFlight))),
                 QStringLiteral("C:52:12,Y:55:140"));
    }

private:
    std::vector<std::unique_ptr<WireClient>> greeted(int count) {
        std::vector<std::unique_ptr<WireClient>> desks;
        for (int i = 0; i < count; ++i) {
            auto desk = std::make_unique<WireClient>();
            if (!desk->connectTo(backend_->server->port()) || !desk->hello()) {
                return {};
            }
            desks.push_back(std::move(desk));
        }
        return desks;
    }

    // Sends with the server stopped, so its worker finds every request ready at once.
    bool inOneTurn(const std::function<void()>& send) {
        if (!backend_->server->suspend()) {
            return false;
        }
        send();
        return backend_->server->resume();
    }
};

QTEST_GUILESS_MAIN(tst_appserver_turns)
#include "tst_appserver_turns.moc"
