// A call that meets another transaction's lock on its programme, as when another server
// froze inside its transaction: the call fails within the lock time limit with a text the
// operator can act on and nothing changed; the worker it waits on is handed no new desk;
// and a change whose desk has gone meanwhile is rolled back, never committed behind the
// desk's back. The other transaction is the test's own, holding the programme's row (on
// SQLite the whole database).
#include "flightdeletion.h"
#include "methodanswer.h"
#include "programmelock.h"
#include "servertestcase.h"
#include "waituntil.h"
#include "wireclient.h"

#include <QTest>
#include <QThread>

namespace {

constexpr int lockTimeoutMs = 3000;
// Longer than the server's own mark of a worker held up by its call (listener.cpp).
constexpr int heldUpMs = 700;

const QList<wire::Variant> cancelFirst{"GRU", "0101", "0000000001"};

bool isSqlite(QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QSQLITE");
}

} // namespace

class tst_appserver_locks : public ServerTestCase {
    Q_OBJECT

public:
    tst_appserver_locks()
        : ServerTestCase(QStringLiteral("locks"), {QStringLiteral("--workers"), QStringLiteral("2"),
                                                   QStringLiteral("--db-lock-timeout-ms"),
                                                   QString::number(lockTimeoutMs)}) {}

private Q_SLOTS:
    void aChangeMeetingALockFailsClearlyAndChangesNothing_data() {
        QTest::addColumn<QList<wire::Variant>>("arguments");
        QTest::newRow("cancellation") << cancelFirst;
        QTest::newRow("flight deletion") << QList<wire::Variant>{
            flightDeletionDelta({{"GRU", "0101", "0000000001", "1234", "01",
                                  QDateTime(QDate(2025, 3, 10), QTime(14, 35))}})};
    }
    void aChangeMeetingALockFailsClearlyAndChangesNothing() {
        QFETCH(QList<wire::Variant>, arguments);
        QSqlDatabase& db = backend_->database->db();
        const QString before = backend_->database->snapshot();
        ProgrammeLock lock(db, QStringLiteral("GRU"), QStringLiteral("0000000001"));
        QVERIFY(lock.held());
        const std::optional<wire::Message> answer = client_.call("SetVooProgServ", arguments);
        QCOMPARE(errorClassOf(answer), QStringLiteral("EDatabase"));
        QVERIFY2(std::get<wire::CallError>(*answer).message.contains(
                     QStringLiteral("sendo alterada por outra estação; tente de novo")),
                 qPrintable(std::get<wire::CallError>(*answer).message));
        lock.release();
        QCOMPARE(backend_->database->snapshot(), before);
        // The desk goes on, and once the lock is gone its change goes through.
        QVERIFY(answerOf(client_.call("SetVooProgServ", arguments)).succeeded());
    }

    // While one desk's call waits for the lock, a desk that connects gets a worker that can
    // welcome it: the one waiting, although it holds no more desks than the other, is left
    // out.
    void aWorkerWaitingForALockIsHandedNoNewDesk() {
        QSqlDatabase& db = backend_->database->db();
        if (isSqlite(db)) {
            QSKIP("SQLite shows no statement waiting for its lock to the test");
        }
        WireClient other; // the second worker's desk: both now hold one
        QVERIFY(other.connectTo(backend_->server->port()));
        QVERIFY(other.hello());
        ProgrammeLock lock(db, QStringLiteral("GRU"), QStringLiteral("0000000001"));
        QVERIFY(lock.held());
        client_.sendCall("SetVooProgServ", cancelFirst);
        QVERIFY(
            waitUntil([&] { return otherSessions(db, "wait_event_type = 'Lock'") == 1; }, 10000));
        QThread::msleep(heldUpMs);

        WireClient newcomer;
        QVERIFY(newcomer.connectTo(backend_->server->port()));
        QVERIFY(newcomer.hello());
        QVERIFY(answerOf(newcomer.call("GetProgServico", {"GRU", "ATL", "", "T"})).succeeded());
        // All while the first desk still waits.
        QCOMPARE(otherSessions(db, "wait_event_type = 'Lock'"), 1);
        lock.release();
        QVERIFY(answerOf(client_.receive()).succeeded());
    }

    // The server stops (SIGSTOP) while its call waits for the lock; the desk gives up and
    // closes; the lock goes and the server runs again: the change it then completes is
    // rolled back, since no desk will read that it succeeded.
    void aChangeWhoseDeskHasGoneIsRolledBack() {
        QSqlDatabase& db = backend_->database->db();
        if (isSqlite(db)) {
            QSKIP("SQLite shows no statement waiting for its lock to the test");
        }
        WireClient desk;
        QVERIFY(desk.connectTo(backend_->server->port()));
        QVERIFY(desk.hello());
        ProgrammeLock lock(db, QStringLiteral("GRU"), QStringLiteral("0000000001"));
        QVERIFY(lock.held());
        desk.sendCall("SetVooProgServ", cancelFirst);
        QVERIFY(
            waitUntil([&] { return otherSessions(db, "wait_event_type = 'Lock'") == 1; }, 10000));
        QVERIFY(backend_->server->suspend());
        desk.close();
        lock.release();
        // The server's statement has its row now, in a transaction it cannot go on with.
        QVERIFY(waitUntil([&] { return otherSessions(db, "state = 'idle in transaction'") == 1; },
                          10000));
        QVERIFY(backend_->server->resume());
        QVERIFY(waitUntil([&] { return otherSessions(db, "state <> 'idle'") == 0; }, 10000));
        QCOMPARE(backend_->database->status("GRU", "0000000001"), QStringLiteral("P"));
        QCOMPARE(backend_->database->count("AUDITPROGSERV"), 0);
        // The server goes on serving.
        QVERIFY(answerOf(client_.call("SetVooProgServ", cancelFirst)).succeeded());
    }
};

QTEST_GUILESS_MAIN(tst_appserver_locks)
#include "tst_appserver_locks.moc"
