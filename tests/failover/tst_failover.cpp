// Two application servers on one PostgreSQL database behind HAProxy configured as
// docs/operations.md says; in every round many desks connect through it, a few dozen call
// (reading, cancelling, deleting flights), and one server (a and b in turn) is killed with
// SIGKILL, or frozen with SIGSTOP as a hung machine would be. Every change a desk was told
// had succeeded must be in the database and whole, every desk must be answered again
// through the survivor within the bound, and once the server is back the balancer must
// take it up and give it desks again. Then one server loses its database alone: its
// health check must take it out and move its desks.
#include "failoverdesks.h"
#include "failoverrig.h"
#include "lonedesk.h"
#include "programmelock.h"
#include "storeconsistency.h"
#include "waituntil.h"

#include "datasnap/formats.h"

#include <QTest>

#include <sys/resource.h>

#include <algorithm>

namespace {

constexpr int defaultRounds = 6;
constexpr int idleDesks = 128;
constexpr int callingDesks = 32;
constexpr int readOnlyProgrammes = 8;
constexpr int changedPerRound = 24;
constexpr int beforeKillMs = 1000;
// The writes fall before, around and after the kill.
constexpr int writesOverMs = 2500;
constexpr int idleSpreadMs = 1500;
constexpr int afterServedMs = 500;
// What a desk may wait: its own connect timeout (5 s) and one call.
constexpr int servedWithinMs = 6000;
// A frozen server is seen only by the balancer's checks: two of them 1 s apart, each
// waiting out its 2 s timeout; then as for a killed one.
constexpr int frozenSeenWithinMs = 2 * (1000 + 2000);
constexpr int balancerSeesMs = 10000;
constexpr int frozenRounds = 2;
// The desk of a server frozen inside its change gives up on it after this, and the server
// runs again only then.
constexpr int frozenDeskTimeoutMs = 8000;
// PostgreSQL ends the frozen server's transaction within this (the server's 5 s default).
constexpr int frozenTransactionEndsWithinMs = 15000;

enum class Fault { Killed, Frozen };

int settingOf(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Both servers hold at least a quarter of the desks' sessions; "" or what they hold.
QString unevenSpread(FailoverRig& rig, int desks) {
    const QList<BackendServer> servers = rig.balancer().servers(FailoverRig::backend);
    QStringList held;
    bool even = servers.size() == 2;
    for (const BackendServer& server : servers) {
        held << QStringLiteral("%1: %2 %3").arg(server.name, server.status).arg(server.sessions);
        even = even && server.sessions * 4 >= desks;
    }
    return even ? QString() : held.join(QStringLiteral(", "));
}

struct Totals {
    int rounds = 0;
    qint64 calls = 0;
    int acknowledged = 0;
    int failedInGap = 0;
    qint64 longestWaitMs = 0;
    qint64 slowestDownMs = 0;
    qint64 slowestUpMs = 0;
    QList<qint64> waits;
};

} // namespace

class tst_failover : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (const QString missing = FailoverRig::missing(); !missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
        // A crash among 160 desk threads under a loaded machine is hard to bring back: it
        // leaves a core with every thread's stack wherever the system keeps cores, however
        // the test was started (a shell's core limit is often 0).
        if (rlimit core{}; ::getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur < core.rlim_max) {
            core.rlim_cur = core.rlim_max;
            ::setrlimit(RLIMIT_CORE, &core);
        }
        // One line per call from two busy servers would cost more than the calls.
        qputenv("QT_LOGGING_RULES", "mac.appserver.calls=false");
        datasnap::FormatSettings::Current() = {QStringLiteral("dd/MM/yyyy"),
                                               QStringLiteral("HH:mm:ss"), QLatin1Char(',')};
        rig_ = std::make_unique<FailoverRig>(QStringLiteral("failover"));
        const QString failure = rig_->start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A round that failed may have left a server killed or frozen: the next starts whole.
    void init() {
        const QString failure = rig_->bringBack();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void killedServerLosesNothingAndDesksMoveOver() {
        const int rounds = settingOf("MAC_FAILOVER_ROUNDS", defaultRounds);
        const quint32 seed = quint32(
            settingOf("MAC_FAILOVER_SEED", int(QRandomGenerator::global()->bounded(1 << 30))));
        qInfo("%d rounds, MAC_FAILOVER_SEED=%u", rounds, seed);
        QRandomGenerator random(seed);
        Totals totals;
        for (int round = 0; round < rounds; ++round) {
            runRound(round, Fault::Killed, nextPlan(random), random, totals);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        // The last server started again takes its share of desks that connect now.
        FailoverDesks last({rig_->port(), idleDesks, 0, readOnly_, {}, 0, 0}, random);
        QVERIFY(last.connect(20000));
        const QString uneven = unevenSpread(*rig_, idleDesks);
        QVERIFY2(uneven.isEmpty(), qPrintable(QStringLiteral("after the last round: ") + uneven));
        last.finish();

        std::sort(totals.waits.begin(), totals.waits.end());
        qInfo("%d rounds, %d desks (%d calling): %lld calls, %d changes acknowledged, 0 lost; "
              "%d calls failed after the kills; longest wait %lld ms (median of the rounds' "
              "longest %lld ms); the balancer saw the server down within %lld ms and up again "
              "within %lld ms",
              totals.rounds, idleDesks + callingDesks, callingDesks, totals.calls,
              totals.acknowledged, totals.failedInGap, totals.longestWaitMs,
              totals.waits.at(totals.waits.size() / 2), totals.slowestDownMs, totals.slowestUpMs);
        // Every kill caught calls on the wire, or no false success was ever possible.
        QVERIFY(totals.failedInGap > 0);
    }

    // A server that stops answering keeps its desks' connections open until the balancer's
    // checks time out and it ends them; the calls waiting on it fail then, and nothing is
    // lost of what it had begun when it answers again.
    void frozenServerIsTakenOutAndItsDesksMoveOver() {
        QRandomGenerator random(2);
        Totals totals;
        for (int round = 0; round < frozenRounds; ++round) {
            runRound(round, Fault::Frozen, nextPlan(random), random, totals);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        qInfo("%d frozen servers: %lld calls, %d changes acknowledged, 0 lost; %d calls failed "
              "after the freezes; longest wait %lld ms; the balancer saw the server down within "
              "%lld ms and up again within %lld ms",
              totals.rounds, totals.calls, totals.acknowledged, totals.failedInGap,
              totals.longestWaitMs, totals.slowestDownMs, totals.slowestUpMs);
    }

    // A server frozen while its cancellation holds a programme's row, as when the machine
    // hangs in the middle of the change: the test holds the row first, so the server's
    // statement waits for it; the server is stopped (SIGSTOP) and the row let go, and the
    // server's transaction now holds it with the server unable to go on. The survivor's
    // desks must go on being served within the balancer's time to mark a frozen server
    // down, its desk that changes that programme must get an answer (refused as being
    // changed, or through once the database ended the frozen transaction) instead of
    // waiting with its worker, PostgreSQL must end the frozen transaction, and once the
    // frozen server runs again, after its desk gave up, nothing it had begun may commit.
    void frozenServerHoldingLocksCommitsNothingItsDeskWasToldFailed() {
        constexpr int frozen = 0, survivor = 1;
        QRandomGenerator random(3);
        const Programme held = nextPlan(random).changed.first();
        QSqlDatabase& db = rig_->database().db();
        const QString ofFrozen = QStringLiteral("usename = '%1' AND ").arg(rig_->role(frozen));
        FailoverDesks survivorDesks(
            {rig_->serverPort(survivor), 0, callingDesks, readOnly_, {}, 0, 0}, random);
        QVERIFY(survivorDesks.connect(20000));

        ProgrammeLock lock(db, held.branch, held.number);
        QVERIFY(lock.held());
        LoneDesk frozenDesk(rig_->serverPort(frozen), held, frozenDeskTimeoutMs);
        QVERIFY(waitUntil(
            [&] { return otherSessions(db, ofFrozen + "wait_event_type = 'Lock'") == 1; }, 10000));
        QVERIFY(rig_->freeze(frozen));
        survivorDesks.markKill();
        survivorDesks.markGone();
        lock.release();
        QVERIFY(waitUntil(
            [&] { return otherSessions(db, ofFrozen + "state = 'idle in transaction'") == 1; },
            10000));
        QElapsedTimer sinceFreeze;
        sinceFreeze.start();

        LoneDesk survivorDesk(rig_->serverPort(survivor), held, 30000);
        const LoneDesk::Told changing = survivorDesk.told();
        const bool ended = waitUntil(
            [&] { return otherSessions(db, ofFrozen + "state = 'idle in transaction'") == 0; },
            frozenTransactionEndsWithinMs);
        const qint64 endedMs = sinceFreeze.elapsed();
        const LoneDesk::Told given = frozenDesk.told();
        survivorDesks.finish();
        QVERIFY(rig_->thaw(frozen));
        QVERIFY2(rig_->balancer().waitForStatus(FailoverRig::backend, FailoverRig::name(frozen),
                                                QStringLiteral("UP"), balancerSeesMs),
                 qPrintable(rig_->balancer().log()));
        // The resumed server has done all it will with its transaction.
        QVERIFY(waitUntil(
            [&] { return otherSessions(db, ofFrozen + "state LIKE 'idle in transaction%'") == 0; },
            10000));

        const RoundFigures figures = survivorDesks.figures();
        qInfo("frozen holding a programme's row: the survivor's %d desks made %lld calls, the "
              "longest call %lld ms, %d failed; its desk changing that programme was answered "
              "after %lld ms (%s); the database ended the frozen transaction after %lld ms; the "
              "frozen server's desk: %s",
              callingDesks, figures.calls, figures.longestCallMs, figures.failedInGap,
              changing.tookMs,
              qPrintable(changing.succeeded ? QStringLiteral("cancelled") : changing.text), endedMs,
              qPrintable(given.text));
        QVERIFY2(figures.desksNotServed == 0 && figures.failedInGap == 0,
                 qPrintable(figures.firstFailure));
        QVERIFY2(figures.longestCallMs <= frozenSeenWithinMs,
                 qPrintable(QString::number(figures.longestCallMs)));
        QVERIFY2(changing.succeeded ||
                     (changing.errorClass == QLatin1String("EDatabase") &&
                      changing.text.contains(QStringLiteral("sendo alterada por outra estação"))),
                 qPrintable(changing.text));
        QVERIFY(ended);
        // What the frozen server's desk was told: no answer in its time.
        QVERIFY2(!given.succeeded && !given.refused, qPrintable(given.text));
        QList<Job> jobs{{Job::Kind::Cancel, held,
                         changing.succeeded ? Job::Answer::Succeeded : Job::Answer::Refused}};
        const QStringList faults = consistencyFaults(db, jobs);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        QCOMPARE(rig_->database().status(held.branch, held.number),
                 changing.succeeded ? QStringLiteral("C") : QStringLiteral("P"));
    }

    // A server whose database goes away stays up and fails every call: its health check
    // takes it out, the balancer ends its desks' connections, and their next call goes to
    // the other server.
    void serverLosingItsDatabaseIsTakenOutAndItsDesksMoveOver() {
        const QList<Programme> readOnly =
            withFlights(pendingProgrammes(rig_->database().db())).mid(0, readOnlyProgrammes);
        QVERIFY(!readOnly.isEmpty());
        QRandomGenerator random(1);
        FailoverDesks desks({rig_->port(), idleDesks, 0, readOnly, {}, 0, idleSpreadMs}, random);
        QVERIFY(desks.connect(20000));
        const QString uneven = unevenSpread(*rig_, idleDesks);
        QVERIFY2(uneven.isEmpty(), qPrintable(uneven));

        desks.markKill();
        QVERIFY(rig_->cutDatabase(1));
        QElapsedTimer sinceCut;
        sinceCut.start();
        QVERIFY2(rig_->balancer().waitForStatus(FailoverRig::backend, FailoverRig::name(1),
                                                QStringLiteral("DOWN"), balancerSeesMs),
                 qPrintable(rig_->balancer().log()));
        const qint64 downMs = sinceCut.elapsed();
        desks.markGone();
        const bool served = desks.waitServed(servedWithinMs * 2);
        desks.finish();
        const RoundFigures figures = desks.figures();
        qInfo("database cut from b: the balancer saw it down after %lld ms; %d desks not served, "
              "%d idle desks failing, longest wait after that %lld ms",
              downMs, figures.desksNotServed, figures.idleDesksFailing, figures.longestWaitMs);
        QVERIFY(served && figures.desksNotServed == 0);
        QCOMPARE(figures.idleDesksFailing, 0);

        // Its workers do not reopen the database: it is started again.
        QVERIFY(rig_->restoreDatabase(1));
        QVERIFY(rig_->kill(1));
        const QString restarted = rig_->restart(1);
        QVERIFY2(restarted.isEmpty(), qPrintable(restarted));
        QVERIFY(rig_->balancer().waitForStatus(FailoverRig::backend, FailoverRig::name(1),
                                               QStringLiteral("UP"), balancerSeesMs));
    }

    void cleanupTestCase() { rig_.reset(); }

private:
    // The desks of the next round, on programmes no earlier round changed.
    DeskPlan nextPlan(QRandomGenerator& random) {
        if (pool_.size() < changedPerRound) {
            const int seeded = runServerCommand(
                {"--db", rig_->database().urlText(), "--seed-demo=8", "--seed-only"});
            if (seeded != 0) {
                qFatal("seeding the failover database failed");
            }
            pool_ = withFlights(pendingProgrammes(rig_->database().db()));
            std::shuffle(pool_.begin(), pool_.end(), random);
            readOnly_ = pool_.mid(0, readOnlyProgrammes);
            pool_.remove(0, readOnlyProgrammes);
        }
        const DeskPlan plan{
            rig_->port(), idleDesks,   callingDesks, readOnly_, pool_.mid(0, changedPerRound),
            writesOverMs, idleSpreadMs};
        pool_.remove(0, changedPerRound);
        return plan;
    }

    static QList<Programme> withFlights(const QList<Programme>& programmes) {
        QList<Programme> kept;
        std::copy_if(programmes.begin(), programmes.end(), std::back_inserter(kept),
                     [](const Programme& p) { return !p.flights.isEmpty(); });
        return kept;
    }

    void runRound(int round, Fault fault, const DeskPlan& plan, QRandomGenerator& random,
                  Totals& totals) {
        const int victim = round % 2;
        const bool frozen = fault == Fault::Frozen;
        const QString which =
            QStringLiteral("round %1, server %2 %3: ")
                .arg(round + 1)
                .arg(FailoverRig::name(victim),
                     frozen ? QStringLiteral("frozen") : QStringLiteral("killed"));
        FailoverDesks desks(plan, random);
        QVERIFY2(desks.connect(20000), qPrintable(which + QStringLiteral("desks not connected")));
        const QString uneven = unevenSpread(*rig_, idleDesks + callingDesks);
        QVERIFY2(uneven.isEmpty(), qPrintable(which + QStringLiteral("sessions ") + uneven));
        QThread::msleep(beforeKillMs);

        desks.markKill();
        QVERIFY(frozen ? rig_->freeze(victim) : rig_->kill(victim));
        if (!frozen) {
            desks.markGone();
        }
        QElapsedTimer sinceKill;
        sinceKill.start();
        QVERIFY2(rig_->balancer().waitForStatus(FailoverRig::backend, FailoverRig::name(victim),
                                                QStringLiteral("DOWN"), balancerSeesMs),
                 qPrintable(which + rig_->balancer().log()));
        totals.slowestDownMs = std::max(totals.slowestDownMs, sinceKill.elapsed());
        // A frozen server's connections stay open until the balancer, marking it down,
        // ends them: only then is it gone for an idle desk.
        if (frozen) {
            desks.markGone();
        }
        const int servedWithin = servedWithinMs + (frozen ? frozenSeenWithinMs : 0);
        const bool served = desks.waitServed(servedWithin * 2);
        QThread::msleep(afterServedMs);
        desks.finish();

        const RoundFigures figures = desks.figures();
        const QString seen =
            QStringLiteral("%1 calls, %2 failed after the fault, longest wait %3 ms, %4 desks "
                           "not served, at most %5 failures for one desk, %6 idle desks failing; "
                           "first failure: %7; that desk's: %8")
                .arg(figures.calls)
                .arg(figures.failedInGap)
                .arg(figures.longestWaitMs)
                .arg(figures.desksNotServed)
                .arg(figures.mostFailuresOfADesk)
                .arg(figures.idleDesksFailing)
                .arg(figures.firstFailure, figures.worstDesk);
        qInfo("%s%s", qPrintable(which), qPrintable(seen));
        QVERIFY2(served && figures.desksNotServed == 0, qPrintable(which + seen));
        // A call fails only when it was on the wire to the lost server: a desk whose new
        // connection the balancer ends before the welcome, as it marks the server down,
        // opens another, so the next call is served, and a desk that was idle is served at
        // its next call.
        QVERIFY2(figures.mostFailuresOfADesk <= 1, qPrintable(which + seen));
        QCOMPARE(figures.idleDesksFailing, 0);
        QVERIFY2(figures.longestWaitMs <= servedWithin, qPrintable(which + seen));

        const QString back = frozen
                                 ? (rig_->thaw(victim) ? QString() : QStringLiteral("no SIGCONT"))
                                 : rig_->restart(victim);
        QVERIFY2(back.isEmpty(), qPrintable(which + back));
        sinceKill.restart();
        QVERIFY2(rig_->balancer().waitForStatus(FailoverRig::backend, FailoverRig::name(victim),
                                                QStringLiteral("UP"), balancerSeesMs),
                 qPrintable(which + rig_->balancer().log()));
        totals.slowestUpMs = std::max(totals.slowestUpMs, sinceKill.elapsed());

        // Checked with the server back: what a frozen one had begun, it finishes now.
        const QList<Job> jobs = desks.jobs();
        const QStringList faults = consistencyFaults(rig_->database().db(), jobs);
        QVERIFY2(faults.isEmpty(), qPrintable(which + faults.join(QStringLiteral("; "))));

        ++totals.rounds;
        totals.calls += figures.calls;
        totals.acknowledged += int(std::count_if(jobs.begin(), jobs.end(), [](const Job& job) {
            return job.answer == Job::Answer::Succeeded;
        }));
        totals.failedInGap += figures.failedInGap;
        totals.longestWaitMs = std::max(totals.longestWaitMs, figures.longestWaitMs);
        totals.waits.append(figures.longestWaitMs);
    }

    std::unique_ptr<FailoverRig> rig_;
    QList<Programme> readOnly_; // read in every round
    QList<Programme> pool_;     // not yet changed by any round
};

QTEST_GUILESS_MAIN(tst_failover)
#include "tst_failover.moc"
