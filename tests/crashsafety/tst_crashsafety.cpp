// The application server killed with SIGKILL at random moments while several desks cancel
// programmes and delete flights, then restarted on the same database: each kill must leave
// a database that passes every consistency check and a server that serves again.
#include "backends.h"
#include "methodanswer.h"
#include "storeconsistency.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <algorithm>

namespace {

constexpr int defaultKills = 20;
constexpr int desks = 4;
constexpr int programmesPerRound = 24;
// Kills land from before the first call is read to after the last answer went out.
constexpr int killSpreadMs = 40;

// Reads a positive whole number from the environment. An unset variable, text that is no number,
// zero and a negative value all give the fallback, so kills=0 cannot turn the test into an empty
// loop.
int settingOf(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

class tst_crashsafety : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { Backends::addRows(); }

    void killedServerLeavesWholeChanges() {
        QFETCH_GLOBAL(QString, backend);
        if (!TestDatabase::available(backend)) {
            QSKIP("MAC_TEST_PG_URL não definida: sem PostgreSQL de teste");
        }
        TestDatabase database(backend, QStringLiteral("crashsafety"));
        const int kills = settingOf("MAC_CRASH_KILLS", defaultKills);
        // The seed is printed before its first use, so setting MAC_CRASH_SEED to the printed
        // number repeats the shuffles and the kill delays of a failed run. The process timing
        // around them still varies. The draw stays below 2^30, so it fits the int that settingOf
        // takes.
        const quint32 seed =
            quint32(settingOf("MAC_CRASH_SEED", int(QRandomGenerator::global()->bounded(1 << 30))));
        qInfo("%s: %d quedas, MAC_CRASH_SEED=%u", qPrintable(backend), kills, seed);
        QRandomGenerator random(seed);

        QList<Programme> pool;
        int sent = 0, answered = 0, interrupted = 0;
        QElapsedTimer clock;
        clock.start();
        for (int kill = 0; kill < kills; ++kill) {
            // Each round uses up its programmes, since they may now be cancelled or have lost
            // flights. When fewer than 24 remain, more are seeded and the pool is read afresh from
            // the database, with no server running at that moment.
            if (pool.size() < programmesPerRound) {
                QCOMPARE(
                    runServerCommand({"--db", database.urlText(), "--seed-demo=8", "--seed-only"}),
                    0);
                pool = pendingProgrammes(database.db());
                std::shuffle(pool.begin(), pool.end(), random);
                QVERIFY(pool.size() >= programmesPerRound);
            }
            CrashWorkload work(pool.mid(0, programmesPerRound), desks, random);
            pool.remove(0, programmesPerRound);

            ServerProcess server;
            QVERIFY2(server.start(database.urlText()),
                     qPrintable(QStringLiteral("reinício %1: ").arg(kill + 1) + server.failure()));
            QVERIFY(work.send(server.port()));
            // A delay of 0 to 39 ms after sending, so the kill may find calls unread, half done or
            // answered.
            QThread::msleep(random.bounded(killSpreadMs));
            QCOMPARE(server.stop(SIGKILL), -1);
            // Answers are gathered after the kill, so a job still marked None is one whose desk
            // was never told the outcome. Such a change may be in the database or not, but not in
            // part.
            work.collectAnswers();

            const QList<Job>& jobs = work.jobs();
            const qsizetype told = std::count_if(jobs.begin(), jobs.end(), [](const Job& job) {
                return job.answer != Job::Answer::None;
            });
            sent += int(jobs.size());
            answered += int(told);
            // One unanswered job is enough: 30 jobs with 28 answered count as one interrupted
            // round. The total is reported, not checked.
            interrupted += told < jobs.size() ? 1 : 0;
            const QStringList faults = consistencyFaults(database.db(), jobs);
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("queda %1: ").arg(kill + 1) +
                                                  faults.join(QStringLiteral("; "))));
        }
        qInfo("%s: %d quedas em %lld ms; %d chamadas enviadas, %d respondidas antes da queda; "
              "%d quedas interromperam trabalho",
              qPrintable(backend), kills, clock.elapsed(), sent, answered, interrupted);

        // Inside the loop each restart is proved by the next round's start. The last kill has no
        // next round, so this server stands in for it and must also answer a real call.
        ServerProcess server;
        QVERIFY2(server.start(database.urlText()), qPrintable(server.failure()));
        WireClient desk;
        QVERIFY(desk.connectTo(server.port()));
        QVERIFY(desk.hello());
        QVERIFY(answerOf(desk.call("GetProgServico", {"GRU", "ATL", "", "T"})).succeeded());
    }
};

QTEST_GUILESS_MAIN(tst_crashsafety)
#include "tst_crashsafety.moc"
