/*
 * Runs the desks of a failover round as threads and turns their recorded calls into figures. The
 * constructor draws each desk's delay, seed and writes; connect() starts the threads, which go
 * through open(), read() and write() and leave a record of each request in call(). The test steers
 * them through three atomics: the moment of the kill, the moment the process was gone, and the
 * stop flag. The order is connect(), markKill(), markGone(), waitServed(), finish(), and only then
 * jobs() and figures(), which read the desks' records without a lock.
 */
#include "failoverdesks.h"

#include "deskload.h"
#include "methodanswer.h"
#include "waituntil.h"

#include "contract/canprogserv.h"
#include "datasnap/socketconnection.h"
#include "wire/error.h"

#include <QMap>

#include <algorithm>
#include <optional>

namespace {

// Between a calling desk's turns, and after any failed call.
constexpr int turnPauseMs = 2;
// Keeps a desk whose calls fail at once from spinning and piling up records while no server
// answers.
constexpr int afterFailureMs = 20;
constexpr int idlePollMs = 10;
// An idle desk's next call comes no sooner after the server is gone: the balancer has
// closed its connection by then, so that call was never on the wire to the dead server.
constexpr int idleNotBeforeMs = 100;

} // namespace

// While the threads run, only the two atomics are read from outside. The calls, answers and
// failures belong to the desk's own thread until finish() has waited for it.
struct FailoverDesks::Desk {
    bool calling = false;
    QList<int> jobs;     // indices in jobs_, in the order they fall due
    QList<qint64> dueMs; // when each falls due
    qint64 idleDelayMs = 0;
    quint32 seed = 0;
    std::vector<CallRecord> calls;
    QMap<int, Job::Answer> answers;
    QMap<int, QString> failures;
    std::atomic<bool> connected{false};
    std::atomic<bool> served{false};
    std::unique_ptr<QThread> thread;
    std::unique_ptr<datasnap::TSocketConnection> connection;
};

// The order of the members counts: desks_ must exist before dealTo() hands out the writes, because
// it fills in each desk's jobs and due times as well as returning the list.
FailoverDesks::FailoverDesks(const DeskPlan& plan, QRandomGenerator& random)
    : plan_(plan), desks_(desksOf(plan, random)), jobs_(dealTo(desks_, plan, random)) {}

FailoverDesks::Desks FailoverDesks::desksOf(const DeskPlan& plan, QRandomGenerator& random) {
    Desks desks;
    for (int i = 0; i < plan.idleDesks + plan.callingDesks; ++i) {
        auto desk = std::make_unique<Desk>();
        // The calling desks come first because dealTo() uses the dealt desk number as an index
        // into this list.
        desk->calling = i < plan.callingDesks;
        // A spread of 400 gives delays from 100 to 499 ms; max() keeps a spread of 0 valid, and
        // the delay is then 100.
        desk->idleDelayMs = idleNotBeforeMs + random.bounded(std::max(1, plan.idleSpreadMs));
        // Each thread builds its own generator from this seed, since one generator must not be
        // shared between threads without a lock.
        desk->seed = random.generate();
        desks.push_back(std::move(desk));
    }
    return desks;
}

QList<Job> FailoverDesks::dealTo(Desks& desks, const DeskPlan& plan, QRandomGenerator& random) {
    QList<Job> jobs;
    QList<QPair<qint64, int>> due; // (moment, job), sorted to give each desk its order
    for (const DealtJob& dealt : dealJobs(plan.changed, std::max(1, plan.callingDesks), random)) {
        // Both lists grow together, so a job's index is also the index of its moment in `due`.
        due.append({qint64(random.bounded(std::max(1, plan.writesOverMs))), int(jobs.size())});
        jobs.append(dealt.job);
        desks[std::size_t(dealt.desk)]->jobs.append(int(jobs.size() - 1));
    }
    for (auto& desk : desks) {
        // After the sort, dueMs is filled in the same order, so jobs[i] falls due at dueMs[i] and
        // runCalling() need only look at the next one.
        std::sort(desk->jobs.begin(), desk->jobs.end(),
                  [&](int a, int b) { return due[a].first < due[b].first; });
        for (int job : desk->jobs) {
            desk->dueMs.append(due[job].first);
        }
    }
    return jobs;
}

FailoverDesks::~FailoverDesks() {
    finish();
}

bool FailoverDesks::connect(int timeoutMs) {
    // Started before the threads, which read it: every time in the records, and both marks, count
    // from here.
    clock_.start();
    for (auto& desk : desks_) {
        Desk* d = desk.get();
        d->thread.reset(QThread::create([this, d] { d->calling ? runCalling(*d) : runIdle(*d); }));
        d->thread->start();
    }
    return allDesks(&Desk::connected, timeoutMs);
}

void FailoverDesks::markKill() {
    killedAtMs_ = clock_.elapsed();
}

void FailoverDesks::markGone() {
    goneAtMs_ = clock_.elapsed();
}

bool FailoverDesks::waitServed(int timeoutMs) {
    return allDesks(&Desk::served, timeoutMs);
}

void FailoverDesks::finish() {
    // A desk sees the flag between calls, so one in progress is finished and recorded first.
    // Repeating this is harmless, as the destructor does after a test's own finish(): waiting for
    // an ended thread returns at once.
    stop_ = true;
    for (auto& desk : desks_) {
        if (desk->thread) {
            desk->thread->wait();
        }
    }
}

bool FailoverDesks::allDesks(const std::atomic<bool> Desk::*flag, int timeoutMs) const {
    return waitUntil(
        [&] {
            return std::all_of(desks_.begin(), desks_.end(),
                               [&](const auto& desk) { return ((*desk).*flag).load(); });
        },
        timeoutMs, idlePollMs);
}

// One call, recorded; the answer, or nothing when the call failed (no answer, or an
// error answer instead of a result).
std::optional<MethodAnswer> FailoverDesks::call(Desk& desk, const QString& method,
                                                const QList<datasnap::Arg>& args) {
    CallRecord record;
    record.startMs = clock_.elapsed();
    std::optional<MethodAnswer> answer;
    try {
        answer = answerOf(desk.connection->AppServer().Call(method, args));
        // A refusal is a proper answer and counts as Answered; a result that is neither success
        // nor refusal counts as a failed call.
        if (!answer->succeeded() && !answer->refused()) {
            record.failure = method + QStringLiteral(": resultado malformado");
            answer.reset();
        }
    } catch (const wire::Error& e) {
        record.failure = QString::fromUtf8(e.what());
    }
    record.endMs = clock_.elapsed();
    record.outcome = answer ? CallRecord::Outcome::Answered : CallRecord::Outcome::Failed;
    desk.calls.push_back(record);
    const qint64 killedAt = killedAtMs_;
    // The call must have begun after the kill, as an earlier one may have been answered before the
    // server died. With the kill at 5000, a call from 4990 to 5020 does not count, but one begun
    // at 5001 does.
    if (answer && killedAt >= 0 && record.startMs >= killedAt) {
        desk.served = true;
    }
    if (!answer) {
        QThread::msleep(afterFailureMs);
    }
    return answer;
}

// The flights of the programme, then (when asked and there are some) one's breakdown.
std::optional<MethodAnswer> FailoverDesks::read(Desk& desk, const Programme& programme,
                                                qsizetype turn, bool breakdown) {
    // A local copy, because the argument goes by reference and the programme is shared by all
    // threads. The breakdown is then asked for with the value as it stands after the call.
    QString company = programme.company;
    const auto flights = call(desk, QStringLiteral("GetVooProgServ"),
                              {programme.branch, datasnap::ByRef(company), programme.number});
    if (breakdown && flights && flights->succeeded() && !flights->rows().isEmpty()) {
        const QStringList key = flightKey(*flights, turn);
        call(desk, QStringLiteral("GetSiglaComp"),
             {programme.branch, company, programme.number, key[0], key[1], key[2]});
    }
    return flights;
}

void FailoverDesks::write(Desk& desk, int index) {
    const Job& job = jobs_.at(index);
    const Programme& p = job.programme;
    read(desk, p, 0, false); // the operator has the flights on screen first
    const auto answer =
        job.kind == Job::Kind::Cancel
            ? call(desk, QStringLiteral("SetVooProgServ"), {p.branch, p.company, p.number})
            : call(desk, QStringLiteral("SetVooProgServ"), {datasnap::Arg(deletionOf(p))});
    // Kept in the desk's own maps, since jobs_ is shared and const; jobs() merges them later. None
    // means only that no usable answer came, and leaves open whether the write took effect.
    desk.answers[index] = !answer               ? Job::Answer::None
                          : answer->succeeded() ? Job::Answer::Succeeded
                                                : Job::Answer::Refused;
    if (!answer) {
        // call() appends a record even when it fails, so the last one is this write's.
        desk.failures[index] = desk.calls.back().failure;
    }
}

void FailoverDesks::open(Desk& desk) {
    desk.connection = std::make_unique<datasnap::TSocketConnection>();
    desk.connection->SetServerName(QString::fromLatin1(contract::ModuleName));
    desk.connection->SetHost(QStringLiteral("127.0.0.1"));
    desk.connection->SetPort(plan_.port);
    // If this first read fails the flag stays false, and connect() then reports false at its
    // deadline.
    desk.connected = read(desk, plan_.readOnly.first(), 0, false).has_value();
}

void FailoverDesks::runCalling(Desk& desk) {
    QRandomGenerator random(desk.seed);
    open(desk);
    qsizetype next = 0;
    for (qsizetype turn = 0; !stop_; ++turn) {
        // At most one write a turn, and a due write goes before a read. Writes that fall due
        // during a slow call follow in the next turns; those not reached before the stop keep the
        // answer they were dealt with.
        if (next < desk.jobs.size() && clock_.elapsed() >= desk.dueMs[next]) {
            write(desk, desk.jobs[next++]);
        } else {
            read(desk, plan_.readOnly.at(random.bounded(int(plan_.readOnly.size()))), turn, true);
        }
        QThread::msleep(turnPauseMs);
    }
    desk.connection.reset();
}

void FailoverDesks::runIdle(Desk& desk) {
    open(desk);
    waitUntil(
        [&] {
            // With the process gone at 8000 and a delay of 250, the next call comes no sooner than
            // 8250.
            const qint64 goneAt = goneAtMs_;
            return stop_ || (goneAt >= 0 && clock_.elapsed() >= goneAt + desk.idleDelayMs);
        },
        std::numeric_limits<int>::max());
    // Repeats until an answer arrives. `served` depends on the moment of the kill, so markKill()
    // has to come before markGone(), or the desk would go on reading until the stop.
    while (!stop_ && !desk.served) {
        read(desk, plan_.readOnly.first(), 0, false);
    }
    waitUntil([&] { return stop_.load(); }, std::numeric_limits<int>::max());
    desk.connection.reset();
}

QList<Job> FailoverDesks::jobs() const {
    QList<Job> told = jobs_;
    for (const auto& desk : desks_) {
        for (auto answer = desk->answers.cbegin(); answer != desk->answers.cend(); ++answer) {
            told[answer.key()].answer = answer.value();
        }
        for (auto failure = desk->failures.cbegin(); failure != desk->failures.cend(); ++failure) {
            told[failure.key()].failure = failure.value();
        }
    }
    return told;
}

RoundFigures FailoverDesks::figures() const {
    RoundFigures figures;
    const qint64 killedAt = killedAtMs_;
    for (const auto& desk : desks_) {
        figures.calls += qint64(desk->calls.size());
        int failures = 0;
        QStringList failed; // when after the kill, and what
        qint64 waitingSince = -1, servedAt = -1;
        for (const CallRecord& record : desk->calls) {
            // Calls that ended before the kill count in the total alone. Without a kill every
            // record is skipped, and each desk then counts as not served.
            if (killedAt < 0 || record.endMs < killedAt) {
                continue;
            }
            if (waitingSince < 0) {
                // With the kill at 1000, a call from 990 to 1010 that fails and one from 1030 to
                // 1050 that is answered give a wait from 1000 to 1050, so 50 ms, one failure and a
                // longest call of 20 ms.
                waitingSince = std::max(killedAt, record.startMs);
            }
            figures.longestCallMs = std::max(figures.longestCallMs, record.endMs - record.startMs);
            if (record.outcome == CallRecord::Outcome::Failed) {
                ++failures;
                failed.append(
                    QStringLiteral("%1 ms: %2").arg(record.endMs - killedAt).arg(record.failure));
                // First in the order of the desks, which need not be the earliest in time.
                if (figures.firstFailure.isEmpty()) {
                    figures.firstFailure = record.failure;
                }
            } else if (servedAt < 0 && record.startMs >= killedAt) {
                servedAt = record.endMs;
            }
        }
        figures.failedInGap += failures;
        if (failures > figures.mostFailuresOfADesk) {
            figures.mostFailuresOfADesk = failures;
            figures.worstDesk = failed.join(QStringLiteral("; "));
        }
        figures.idleDesksFailing += !desk->calling && failures > 0 ? 1 : 0;
        figures.desksNotServed += servedAt < 0 ? 1 : 0;
        // A desk that was not served adds nothing to the longest wait, so that figure has to be
        // read together with desksNotServed.
        if (servedAt >= 0) {
            figures.longestWaitMs = std::max(figures.longestWaitMs, servedAt - waitingSince);
        }
    }
    return figures;
}
