#pragma once
// The work a crash interrupts: cancellations and whole-programme flight deletions sent at
// once by several desks, each desk's calls sent back to back, and what each desk was told
// before the server died.
#include "wireclient.h"

#include <QList>
#include <QRandomGenerator>
#include <QSqlDatabase>

#include <memory>
#include <vector>

struct FlightRecord {
    QString flight, leg, takeOff; // take-off as stored
    int classes = 0;
};

struct Programme {
    QString branch, company, number;
    QList<FlightRecord> flights;
};

struct Job {
    enum class Kind { Cancel, DeleteFlights };
    enum class Answer { None, Succeeded, Refused };
    Kind kind = Kind::Cancel;
    Programme programme;
    Answer answer = Answer::None;
    QString failure{}; // what the desk was told instead of an answer, if anything
};

// The pending programmes in the database, with their flights and how many classes each has.
QList<Programme> pendingProgrammes(QSqlDatabase& db);

// The delta that deletes all of the programme's flights.
wire::Variant deletionOf(const Programme& programme);

struct DealtJob {
    Job job;
    int desk = 0;
};

// A deletion of all flights for each programme that has two or more, dealt to a random desk
// of `desks`, and for about half of them (and every programme with fewer) a cancellation
// as well, dealt to the next desk.
QList<DealtJob> dealJobs(const QList<Programme>& programmes, int desks, QRandomGenerator& random);

class CrashWorkload {
public:
    // The jobs of dealJobs, each desk's calls in the order dealt.
    CrashWorkload(const QList<Programme>& programmes, int desks, QRandomGenerator& random);

    // Connects every desk, says hello and sends all its calls; false when a desk is not
    // welcomed.
    bool send(quint16 port);
    // After the server died: the answers that reached each desk, in call order.
    void collectAnswers();
    const QList<Job>& jobs() const { return jobs_; }

private:
    struct Desk {
        std::unique_ptr<WireClient> client = std::make_unique<WireClient>();
        QList<int> jobs;
    };
    QList<Job> jobs_;
    std::vector<Desk> desks_;
};
