/*
 * Puts load on a server from many threads and reduces their measurements to one set of figures.
 * programmesWithFlights runs first: it sets the formats and finds the programmes the desks will
 * walk, and runLoad needs that list to be non-empty because it deals it out with a modulus.
 * runLoad then starts one thread per client, each running runDesk with its own connection and its
 * own DeskResult, while the calling thread samples the server's memory. The results are merged
 * without a lock, after the last desk has stopped.
 */
#include "deskload.h"

#include "methodanswer.h"
#include "processstats.h"

#include "contract/canprogserv.h"
#include "datasnap/formats.h"
#include "datasnap/socketconnection.h"
#include "wire/error.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int programmesProbed = 20;
constexpr int sampleEveryMs = 100;

// Written by one desk's thread alone and read by runLoad once the threads have ended. calls
// includes the failed ones, so it can be larger than the number of latencies.
struct DeskResult {
    qint64 calls = 0;
    std::map<QString, qint64> callsByMethod;
    std::vector<qint64> latenciesNs; // of the calls answered
    qint64 failures = 0;
    QString firstFailure;
};

void prepareConnection(datasnap::TSocketConnection& connection, quint16 port) {
    connection.SetServerName(QString::fromLatin1(contract::ModuleName));
    connection.SetHost(QStringLiteral("127.0.0.1"));
    connection.SetPort(port);
}

// One desk: calls until the deadline, timing each; a failure is an exception or anything
// but a successful result with data.
void runDesk(quint16 port, const QString& branch, const QString& programme, QDeadlineTimer deadline,
             DeskResult& result) {
    datasnap::TSocketConnection connection;
    prepareConnection(connection, port);
    QElapsedTimer clock;
    const auto timed = [&](const QString& method, const QList<datasnap::Arg>& args) {
        ++result.calls;
        ++result.callsByMethod[method];
        clock.start();
        try {
            const MethodAnswer answer = answerOf(connection.AppServer().Call(method, args));
            // Recorded before the answer is judged: an answer without rows counts both as a
            // latency and as a failure, while a call that throws counts as a failure only.
            result.latenciesNs.push_back(clock.nsecsElapsed());
            if (!answer.succeeded() || answer.rows().isEmpty()) {
                throw wire::Error(QStringLiteral("%1 sem dados: %2").arg(method, answer.message));
            }
            return answer;
        } catch (const wire::Error& e) {
            ++result.failures;
            if (result.firstFailure.isEmpty()) {
                result.firstFailure = QString::fromUtf8(e.what());
            }
            // The error stops here, so one failed call does not end the desk, which goes on until
            // the deadline.
            return MethodAnswer{};
        }
    };
    for (qsizetype turn = 0; !deadline.hasExpired(); ++turn) {
        QString company;
        // company goes by reference into the first call, and whatever it holds afterwards is
        // passed on to GetSiglaComp.
        const MethodAnswer flights =
            timed(QStringLiteral("GetVooProgServ"), {branch, datasnap::ByRef(company), programme});
        // The deadline is checked again between the two calls, so no second call starts after the
        // time is up. A call already under way is not cut short.
        if (!flights.succeeded() || deadline.hasExpired()) {
            continue;
        }
        const QStringList key = flightKey(flights, turn);
        timed(QStringLiteral("GetSiglaComp"), {branch, company, programme, key[0], key[1], key[2]});
    }
}

// Expects ascending order. With 200 latencies, 0.50 picks index 100. The min keeps the index
// inside the vector when the fraction reaches 1.
double percentileMs(std::vector<qint64>& sorted, double fraction) {
    if (sorted.empty()) {
        return 0;
    }
    const size_t index = std::min(sorted.size() - 1, size_t(fraction * double(sorted.size())));
    return double(sorted[index]) / 1e6;
}

} // namespace

QStringList flightKey(const MethodAnswer& flights, qsizetype which) {
    const wire::DataPacket packet = flights.payload.toPacket();
    // Needs at least one row, since the row count is the divisor. With 12 rows, which = 13 takes
    // row 1.
    const wire::PacketRow& row = packet.rows.at(which % packet.rows.size());
    return {row.values.at(packet.indexOf(QStringLiteral("NRVOO"))).toString(),
            row.values.at(packet.indexOf(QStringLiteral("CDTRECHO"))).toString(),
            datasnap::FormatValue(row.values.at(packet.indexOf(QStringLiteral("DTDECOLVOO"))))};
}

double LoadFigures::growthPercent() const {
    // From 20000 kB to 21000 kB is 5 percent, and a shrinking server gives a negative figure.
    // Without a first sample the result is 0, which also avoids a division by zero.
    return rssFirstTenthKb > 0 ? 100.0 * double(rssEndKb - rssFirstTenthKb) / rssFirstTenthKb : 0;
}

QString LoadFigures::summary() const {
    return QStringLiteral("calls=%1 failures=%2 p50=%3ms p99=%4ms rss_first_tenth=%5kB "
                          "rss_end=%6kB growth=%7%")
        .arg(calls)
        .arg(failures)
        .arg(p50Ms, 0, 'f', 2)
        .arg(p99Ms, 0, 'f', 2)
        .arg(rssFirstTenthKb)
        .arg(rssEndKb)
        .arg(growthPercent(), 0, 'f', 1);
}

QStringList programmesWithFlights(quint16 port, const QString& branch) {
    datasnap::FormatSettings::Current() = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss"),
                                           QLatin1Char(',')};
    datasnap::TSocketConnection connection;
    prepareConnection(connection, port);
    QStringList found;
    try {
        for (int number = 1; number <= programmesProbed; ++number) {
            QString company;
            // Pads with zeros to ten digits: 7 becomes "0000000007".
            const QString programme = QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
            const MethodAnswer flights = answerOf(connection.AppServer().Call(
                QStringLiteral("GetVooProgServ"), {branch, datasnap::ByRef(company), programme}));
            if (flights.succeeded() && !flights.rows().isEmpty()) {
                found << programme;
            }
        }
    } catch (const wire::Error&) {
        return {};
    }
    return found;
}

LoadFigures runLoad(const LoadPlan& plan, const QStringList& programmes) {
    const QDeadlineTimer deadline(qint64(plan.seconds) * 1000);
    // Sized in full before any thread starts, because each desk holds a reference to its element
    // and a growing vector would move them.
    std::vector<DeskResult> results(size_t(plan.clients));
    std::vector<std::unique_ptr<QThread>> desks;
    for (int i = 0; i < plan.clients; ++i) {
        // Wraps round when there are more desks than programmes: with 20 programmes, desk 20
        // shares the first one with desk 0.
        const QString programme = programmes.at(i % programmes.size());
        desks.emplace_back(QThread::create([&plan, &results, deadline, programme, i] {
            runDesk(plan.port, plan.branch, programme, deadline, results[size_t(i)]);
        }));
        desks.back()->start();
    }

    LoadFigures figures;
    QElapsedTimer clock;
    clock.start();
    // A tenth of the run in milliseconds: 20 s gives 2000.
    const qint64 tenthMs = qint64(plan.seconds) * 100;
    const auto running = [&] {
        return std::any_of(desks.begin(), desks.end(),
                           [](const auto& d) { return d->isRunning(); });
    };
    while (running()) {
        QThread::msleep(sampleEveryMs);
        if (plan.whileRunning) {
            plan.whileRunning();
        }
        // Zero means not sampled yet, so the first reading at or after the tenth is kept.
        if (figures.rssFirstTenthKb == 0 && clock.elapsed() >= tenthMs) {
            figures.rssFirstTenthKb = residentKb(plan.serverPid);
        }
        // Past the deadline the desks are finishing, and a reading then would no longer show the
        // server under full load.
        if (!deadline.hasExpired()) {
            figures.rssEndKb = residentKb(plan.serverPid);
        }
    }

    std::vector<qint64> latencies;
    for (DeskResult& result : results) {
        latencies.insert(latencies.end(), result.latenciesNs.begin(), result.latenciesNs.end());
        figures.calls += result.calls;
        for (const auto& [method, calls] : result.callsByMethod) {
            figures.callsByMethod[method] += calls;
        }
        figures.failures += result.failures;
        if (figures.firstFailure.isEmpty()) {
            // The first in desk order, which need not be the earliest in time.
            figures.firstFailure = result.firstFailure;
        }
    }
    // percentileMs needs sorted input, and sorting the merged list gives percentiles over the
    // calls of all desks together.
    std::sort(latencies.begin(), latencies.end());
    figures.p50Ms = percentileMs(latencies, 0.50);
    figures.p99Ms = percentileMs(latencies, 0.99);
    return figures;
}
