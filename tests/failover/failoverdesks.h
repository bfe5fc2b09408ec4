#pragma once
// The desks of one failover round, through the balancer: many connected, a few dozen of
// them calling all along (a programme's flights and one flight's breakdown, as the screen
// walks them, and at moments dealt beforehand a cancellation or a deletion of a
// programme's flights), the others idle until a server dies and then making their next
// call. Each desk is a thread with its own datasnap::TSocketConnection, the desks' own client,
// and every call is recorded with its times and outcome.
#include "crashworkload.h"
#include "methodanswer.h"

#include "datasnap/appserverproxy.h"

#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

struct DeskPlan {
    quint16 port = 0;
    int idleDesks = 0;
    int callingDesks = 0;
    QList<Programme> readOnly; // read by every desk, changed by none
    QList<Programme> changed;  // cancelled or emptied of flights by the calling desks
    int writesOverMs = 0;      // the writes fall at random moments over this time
    // Idle desks make their next call within this time after the killed server is gone,
    // from 100 ms on, when the balancer has closed their connections.
    int idleSpreadMs = 0;
};

struct CallRecord {
    enum class Outcome { Answered, Failed };
    qint64 startMs = 0, endMs = 0;
    Outcome outcome = Outcome::Failed;
    QString failure;
};

// What the desks saw of one server's death.
struct RoundFigures {
    qint64 calls = 0;
    int failedInGap = 0; // calls that failed after the kill
    int mostFailuresOfADesk = 0;
    int idleDesksFailing = 0; // idle desks with any: nothing of theirs was on the wire
    int desksNotServed = 0;   // desks with no answered call begun after the kill
    qint64 longestWaitMs = 0; // the longest a desk went without an answer
    qint64 longestCallMs = 0; // the longest call that ended after the kill
    QString firstFailure;
    QString worstDesk; // the failures of the desk with the most
};

class FailoverDesks {
public:
    FailoverDesks(const DeskPlan& plan, QRandomGenerator& random);
    ~FailoverDesks();

    // Starts every desk; true once each has opened its connection and been answered once.
    bool connect(int timeoutMs);
    // The kill is sent now: calls that end from now on count as the desks' gap.
    void markKill();
    // The killed process is gone: idle desks start to make their next call.
    void markGone();
    // True once every desk has been answered by a call begun after the kill.
    bool waitServed(int timeoutMs);
    // Stops the desks and waits for them.
    void finish();

    // The writes, with what each desk was told.
    QList<Job> jobs() const;
    RoundFigures figures() const;

private:
    struct Desk;
    using Desks = std::vector<std::unique_ptr<Desk>>;
    static Desks desksOf(const DeskPlan& plan, QRandomGenerator& random);
    // The plan's writes, each dealt to a desk with the moment it falls due.
    static QList<Job> dealTo(Desks& desks, const DeskPlan& plan, QRandomGenerator& random);
    void runCalling(Desk& desk);
    void runIdle(Desk& desk);
    void open(Desk& desk);
    std::optional<MethodAnswer> call(Desk& desk, const QString& method,
                                     const QList<datasnap::Arg>& args);
    std::optional<MethodAnswer> read(Desk& desk, const Programme& programme, qsizetype turn,
                                     bool breakdown);
    void write(Desk& desk, int index);
    bool allDesks(const std::atomic<bool> Desk::*flag, int timeoutMs) const;

    // Read by every desk's thread at once, and sharing their data with the caller's lists:
    // const, so that no access detaches them (a copy made by two threads at once corrupts
    // the heap).
    const DeskPlan plan_;
    Desks desks_;
    const QList<Job> jobs_;
    QElapsedTimer clock_;
    std::atomic<qint64> killedAtMs_{-1};
    std::atomic<qint64> goneAtMs_{-1};
    std::atomic<bool> stop_{false};
};
