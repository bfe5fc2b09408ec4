// The database machine lost: the primary PostgreSQL cluster killed (SIGKILL of its
// postmaster) while desks read, cancel and delete flights through two application servers
// behind HAProxy, and its standby promoted (pg_ctl promote). The servers name both hosts
// in their URL and must follow the promotion. With synchronous replication no change a
// desk was told had succeeded may be missing from the promoted database, none it was told
// had not been made may be there, and every desk must be served again; with asynchronous
// replication the same is measured and only reported. First, a COMMIT cut while the
// primary waits for its standby: the change stands, so the desk must not hear that
// nothing changed.
#include "failoverdesks.h"
#include "failoverrig.h"
#include "methodanswer.h"
#include "promotionsite.h"
#include "storeconsistency.h"
#include "wireclient.h"

#include "datasnap/formats.h"

#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <map>

namespace {

constexpr int defaultSynchronousRounds = 2;
constexpr int defaultAsynchronousRounds = 1;
constexpr int idleDesks = 32;
constexpr int callingDesks = 16;
constexpr int readOnlyProgrammes = 4;
constexpr int changedPerRound = 48;
// The writes fall before, around and after the kill, which comes in the middle of them:
// a promotion is over in about a tenth of a second, and only writes that close to the
// kill meet it.
constexpr int writesOverMs = 1500;
constexpr int idleSpreadMs = 1500;
constexpr int afterServedMs = 500;
// Past two of the balancer's checks (1 s apart) and their timeout.
constexpr int latePromotionMs = 4000;
// How far the standby falls behind before the kill in the rounds that hold it.
constexpr int behindMs = 300;
constexpr int costRounds = 5;
constexpr int cancellationsPerCostRound = 12;
// Not a bound on the figures, which are reported: a desk never served again is a fault.
constexpr int servedDeadlineMs = 60000;

const QString unknownOutcome = QStringLiteral("Não foi possível confirmar");
const QString notApplied = QStringLiteral("nada foi alterado");

int settingOf(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value >= 0 ? value : fallback;
}

// What the desks were told about their changes, against what the promoted database holds.
struct Tally {
    int acknowledged = 0, lost = 0;
    int reportedNotDone = 0, doneThough = 0;  // "nada foi alterado"
    int unknown = 0, unknownDone = 0;         // "não foi possível confirmar"
    int interrupted = 0, interruptedDone = 0; // the desk's own connection broke

    void add(const Job& job, bool done) {
        const int applied = done ? 1 : 0;
        if (job.answer == Job::Answer::Succeeded) {
            ++acknowledged;
            lost += 1 - applied;
        } else if (job.answer != Job::Answer::None) {
            return; // refused: consistencyFaults checks it changed nothing
        } else if (job.failure.contains(unknownOutcome)) {
            ++unknown;
            unknownDone += applied;
        } else if (job.failure.contains(notApplied)) {
            ++reportedNotDone;
            doneThough += applied;
        } else {
            ++interrupted;
            interruptedDone += applied;
        }
    }

    Tally& operator+=(const Tally& other) {
        acknowledged += other.acknowledged;
        lost += other.lost;
        reportedNotDone += other.reportedNotDone;
        doneThough += other.doneThough;
        unknown += other.unknown;
        unknownDone += other.unknownDone;
        interrupted += other.interrupted;
        interruptedDone += other.interruptedDone;
        return *this;
    }
};

struct Totals {
    int rounds = 0;
    qint64 calls = 0;
    int failedInGap = 0;
    qint64 longestWaitMs = 0;
    qint64 slowestPromotionMs = 0;
    QList<qint64> waits;
    Tally tally;
};

enum class CommitFate { SessionEnded, PrimaryLost, WaitCancelled };

// What is done to a session whose COMMIT waits for a synchronous standby.
const QString onlyCount = QStringLiteral("pid");
const QString endSession = QStringLiteral("pg_terminate_backend(pid)");
const QString cancelWait = QStringLiteral("pg_cancel_backend(pid)");

// The sessions whose COMMIT waits for a synchronous standby, each given `action`; -1 when
// the database does not answer.
int commitsWaitingForStandby(QSqlDatabase& db, const QString& action) {
    QSqlQuery waiting(db);
    if (!waiting.exec(QStringLiteral("SELECT %1 FROM pg_stat_activity WHERE wait_event = 'SyncRep'")
                          .arg(action))) {
        return -1;
    }
    int sessions = 0;
    while (waiting.next()) {
        ++sessions;
    }
    return sessions;
}

} // namespace

class tst_promotion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (const QString missing = PromotionSite::missing(); !missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
        qputenv("QT_LOGGING_RULES", "mac.appserver.calls=false");
        datasnap::FormatSettings::Current() = {QStringLiteral("dd/MM/yyyy"),
                                               QStringLiteral("HH:mm:ss"), QLatin1Char(',')};
        const quint32 seed = quint32(
            settingOf("MAC_PROMOTION_SEED", int(QRandomGenerator::global()->bounded(1 << 30))));
        qInfo("MAC_PROMOTION_SEED=%u", seed);
        random_.seed(seed);
    }

    // The primary waits for a standby that does not answer; the desk's cancellation is
    // written and its COMMIT waits. Then its session is ended, as a restart of the primary
    // would; or the primary is lost and the standby, which has streamed the change all
    // the same, promoted; or the wait is cancelled (pg_cancel_backend, as an administrator
    // may do to release the changes a lost standby holds up), and PostgreSQL answers the
    // COMMIT as done with a warning, the change on the primary alone. The change may stand
    // every time (it does but where the primary was lost), so the desk must hear neither
    // that nothing changed nor that it succeeded.
    void commitNotConfirmedIsOfUnknownOutcome_data() {
        QTest::addColumn<int>("fate");
        QTest::newRow("session ended") << int(CommitFate::SessionEnded);
        QTest::newRow("primary lost, standby promoted") << int(CommitFate::PrimaryLost);
        QTest::newRow("wait cancelled") << int(CommitFate::WaitCancelled);
    }
    void commitNotConfirmedIsOfUnknownOutcome() {
        QFETCH(int, fate);
        PromotionSite site(ReplicationPair::Commit::Synchronous);
        const QString started = site.start();
        QVERIFY2(started.isEmpty(), qPrintable(started));
        const QList<Programme> pending = pendingProgrammes(site.pair().primaryDb());
        QVERIFY(!pending.isEmpty());
        const Job job{Job::Kind::Cancel, pending.first()};
        const QString absent =
            site.pair().setCommitWait(ReplicationPair::CommitWait::AbsentStandby);
        QVERIFY2(absent.isEmpty(), qPrintable(absent));

        WireClient desk;
        QVERIFY(desk.connectTo(site.server(0).port()));
        QVERIFY(desk.hello());
        desk.sendCall("SetVooProgServ",
                      {job.programme.branch, job.programme.company, job.programme.number});
        const bool primaryLost = fate == int(CommitFate::PrimaryLost);
        if (primaryLost) {
            QTRY_VERIFY(commitsWaitingForStandby(site.pair().primaryDb(), onlyCount) > 0);
            QVERIFY(site.pair().killPrimary());
            const QString promoted = site.pair().promoteStandby();
            QVERIFY2(promoted.isEmpty(), qPrintable(promoted));
        } else {
            const QString& action = fate == int(CommitFate::SessionEnded) ? endSession : cancelWait;
            // QTRY evaluates once more after success: the session is acted on once only.
            int done = 0;
            QTRY_VERIFY(done > 0 ||
                        (done = commitsWaitingForStandby(site.pair().primaryDb(), action)) > 0);
        }
        const auto answer = desk.receive();
        const QString told =
            answerOf(answer).succeeded() ? QStringLiteral("(success)") : errorMessageOf(answer);
        const bool applied = changeApplied(site.pair().primaryDb(), job);
        qInfo("told: %s; the change is%s in the database", qPrintable(told), applied ? "" : " not");
        QVERIFY2(told.contains(unknownOutcome) && told.contains("confira a programação"),
                 qPrintable(told));
        QVERIFY(primaryLost || applied);
    }

    // Promoted at once; later than the balancer's checks allow (then both servers are taken
    // out and their desks' connections ended, and once the standby takes writes the
    // balancer must put them back); and with the standby fallen behind at the kill (the
    // primary's WAL sender stopped for a moment, as a slow link would hold it back; the
    // primary's commits wait for it meanwhile). Every time every desk is served again and
    // nothing acknowledged is lost.
    void synchronousStandbyLosesNothingAcknowledged_data() {
        addShapes(settingOf("MAC_PROMOTION_ROUNDS", defaultSynchronousRounds), true);
    }
    void synchronousStandbyLosesNothingAcknowledged() {
        QFETCH(int, rounds);
        QFETCH(int, promoteAfterMs);
        QFETCH(int, standbyBehindMs);
        const Totals totals = runRounds(ReplicationPair::Commit::Synchronous, rounds,
                                        {promoteAfterMs, standbyBehindMs});
        if (QTest::currentTestFailed()) {
            return;
        }
        report(QStringLiteral("synchronous replication, ") + QTest::currentDataTag(), totals);
        QCOMPARE(totals.tally.lost, 0);
        QCOMPARE(totals.tally.doneThough, 0);
    }

    // What an administrator gives up without synchronous commit: figures only.
    void asynchronousStandbyIsMeasured_data() {
        addShapes(settingOf("MAC_PROMOTION_ASYNC_ROUNDS", defaultAsynchronousRounds), false);
    }
    void asynchronousStandbyIsMeasured() {
        QFETCH(int, rounds);
        QFETCH(int, promoteAfterMs);
        QFETCH(int, standbyBehindMs);
        const Totals totals = runRounds(ReplicationPair::Commit::Asynchronous, rounds,
                                        {promoteAfterMs, standbyBehindMs});
        if (QTest::currentTestFailed()) {
            return;
        }
        report(QStringLiteral("asynchronous replication, ") + QTest::currentDataTag(), totals);
    }

    // What synchronous replication costs a change: cancellations sent one after another
    // to one server, timed with the primary waiting for its standby and, in alternating
    // rounds of the same pass, not waiting. Figures only.
    void synchronousCommitCostIsMeasured() {
        PromotionSite site(ReplicationPair::Commit::Synchronous);
        const QString started = site.start();
        QVERIFY2(started.isEmpty(), qPrintable(started));
        QList<Programme> pending = pendingProgrammes(site.pair().primaryDb());
        QVERIFY(pending.size() >= 2 * costRounds * cancellationsPerCostRound);
        WireClient desk;
        QVERIFY(desk.connectTo(site.server(0).port()));
        QVERIFY(desk.hello());
        std::map<bool, QList<qint64>> times; // by "waits for the standby"
        for (int round = 0; round < costRounds; ++round) {
            for (const bool waits : {true, false}) {
                const QString set =
                    site.pair().setCommitWait(waits ? ReplicationPair::CommitWait::Standby
                                                    : ReplicationPair::CommitWait::Nothing);
                QVERIFY2(set.isEmpty(), qPrintable(set));
                for (int i = 0; i < cancellationsPerCostRound; ++i) {
                    const Programme p = pending.takeFirst();
                    QElapsedTimer clock;
                    clock.start();
                    const auto answer =
                        desk.call("SetVooProgServ", {p.branch, p.company, p.number});
                    times[waits].append(clock.nsecsElapsed());
                    QVERIFY(answerOf(answer).succeeded());
                }
            }
        }
        const auto medianMs = [](QList<qint64> ns) {
            std::sort(ns.begin(), ns.end());
            return double(ns.at(ns.size() / 2)) / 1e6;
        };
        qInfo("a cancellation took %.3f ms with the standby confirming it and %.3f ms without "
              "(medians of %d each, %d alternating rounds): ratio %.2f",
              medianMs(times[true]), medianMs(times[false]), int(times[true].size()), costRounds,
              medianMs(times[true]) / medianMs(times[false]));
    }

private:
    struct Shape {
        int promoteAfterMs = 0;
        int standbyBehindMs = 0;
    };

    // The rounds of a replication mode: `rounds` promoted at once, one with the standby
    // behind, and for the synchronous mode one promoted late.
    static void addShapes(int rounds, bool late) {
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("promoteAfterMs");
        QTest::addColumn<int>("standbyBehindMs");
        QTest::newRow("promoted at once") << rounds << 0 << 0;
        if (late) {
            QTest::newRow("promoted late") << 1 << latePromotionMs << 0;
        }
        QTest::newRow("standby behind") << 1 << 0 << behindMs;
    }

    Totals runRounds(ReplicationPair::Commit commit, int rounds, Shape shape) {
        Totals totals;
        if (rounds == 0) {
            return totals;
        }
        PromotionSite site(commit);
        const QString started = site.start();
        if (!started.isEmpty()) {
            QTest::qFail(qPrintable(started), __FILE__, __LINE__);
            return totals;
        }
        for (int round = 0; round < rounds && !QTest::currentTestFailed(); ++round) {
            runRound(site, round, commit == ReplicationPair::Commit::Synchronous, shape, totals);
        }
        return totals;
    }

    void runRound(PromotionSite& site, int round, bool synchronous, Shape shape, Totals& totals) {
        const QString which = QStringLiteral("round %1: ").arg(round + 1);
        if (round > 0) {
            const QString seeded = site.reseed();
            QVERIFY2(seeded.isEmpty(), qPrintable(which + seeded));
        }
        QList<Programme> programmes = pendingProgrammes(site.pair().primaryDb());
        programmes.removeIf([](const Programme& p) { return p.flights.isEmpty(); });
        std::shuffle(programmes.begin(), programmes.end(), random_);
        QVERIFY(programmes.size() >= readOnlyProgrammes + changedPerRound);
        const DeskPlan plan{site.front(),
                            idleDesks,
                            callingDesks,
                            programmes.mid(0, readOnlyProgrammes),
                            programmes.mid(readOnlyProgrammes, changedPerRound),
                            writesOverMs,
                            idleSpreadMs};
        FailoverDesks desks(plan, random_);
        QElapsedTimer sinceStart;
        sinceStart.start();
        QVERIFY2(desks.connect(20000), qPrintable(which + QStringLiteral("desks not connected")));
        QThread::msleep(ulong(
            std::max<qint64>(0, writesOverMs / 2 - shape.standbyBehindMs - sinceStart.elapsed())));
        if (shape.standbyBehindMs > 0) {
            QVERIFY(site.pair().holdStandbyBack());
            QThread::msleep(ulong(shape.standbyBehindMs));
        }

        desks.markKill();
        QVERIFY(site.pair().killPrimary());
        desks.markGone();
        QElapsedTimer sinceKill;
        sinceKill.start();
        if (shape.promoteAfterMs > 0) {
            QThread::msleep(ulong(shape.promoteAfterMs));
            QStringList seen;
            for (const BackendServer& server : site.balancer().servers(FailoverRig::backend)) {
                seen << server.name + QLatin1Char(' ') + server.status;
            }
            qInfo("%sbefore the promotion, %lld ms after the kill, the balancer sees %s",
                  qPrintable(which), sinceKill.elapsed(), qPrintable(seen.join(", ")));
        }
        const QString promoted = site.pair().promoteStandby();
        const qint64 promotionMs = sinceKill.elapsed();
        QVERIFY2(promoted.isEmpty(), qPrintable(which + promoted));
        const bool served = desks.waitServed(servedDeadlineMs);
        QThread::msleep(afterServedMs);
        desks.finish();

        const RoundFigures figures = desks.figures();
        const QList<Job> jobs = desks.jobs();
        Tally tally;
        for (const Job& job : jobs) {
            tally.add(job, changeApplied(site.pair().primaryDb(), job));
        }
        qInfo("%spromoted in %lld ms; %lld calls, %d failed after the kill, longest wait %lld ms,"
              " %d desks not served; %d changes acknowledged, %d lost; %d reported not done"
              " (%d done though), %d of unknown outcome (%d done), %d interrupted (%d done);"
              " first failure: %s",
              qPrintable(which), promotionMs, figures.calls, figures.failedInGap,
              figures.longestWaitMs, figures.desksNotServed, tally.acknowledged, tally.lost,
              tally.reportedNotDone, tally.doneThough, tally.unknown, tally.unknownDone,
              tally.interrupted, tally.interruptedDone, qPrintable(figures.firstFailure));
        QVERIFY2(served && figures.desksNotServed == 0,
                 qPrintable(which + QStringLiteral("desks not served again")));
        if (synchronous) {
            // Nothing half done and nothing acknowledged missing; a change of unknown
            // outcome is whole either way.
            const QStringList faults = consistencyFaults(site.pair().primaryDb(), jobs);
            QVERIFY2(faults.isEmpty(), qPrintable(which + faults.join(QStringLiteral("; "))));
        }
        const QString rebuilt = site.pair().rebuildStandby();
        QVERIFY2(rebuilt.isEmpty(), qPrintable(which + rebuilt));

        ++totals.rounds;
        totals.calls += figures.calls;
        totals.failedInGap += figures.failedInGap;
        totals.longestWaitMs = std::max(totals.longestWaitMs, figures.longestWaitMs);
        totals.slowestPromotionMs = std::max(totals.slowestPromotionMs, promotionMs);
        totals.waits.append(figures.longestWaitMs);
        totals.tally += tally;
    }

    static void report(const QString& mode, Totals totals) {
        if (totals.rounds == 0) {
            return;
        }
        std::sort(totals.waits.begin(), totals.waits.end());
        const Tally& t = totals.tally;
        qInfo("%s, %d promotions, %d desks (%d calling): %lld calls; %d changes "
              "acknowledged, %d lost; %d reported not done (%d done though); %d of unknown "
              "outcome (%d done); %d interrupted (%d done); %d calls failed after the kills; "
              "longest wait %lld ms (median of the rounds' longest %lld ms); slowest promotion "
              "%lld ms",
              qPrintable(mode), totals.rounds, idleDesks + callingDesks, callingDesks, totals.calls,
              t.acknowledged, t.lost, t.reportedNotDone, t.doneThough, t.unknown, t.unknownDone,
              t.interrupted, t.interruptedDone, totals.failedInGap, totals.longestWaitMs,
              totals.waits.at(totals.waits.size() / 2), totals.slowestPromotionMs);
    }

    QRandomGenerator random_;
};

QTEST_GUILESS_MAIN(tst_promotion)
#include "tst_promotion.moc"
