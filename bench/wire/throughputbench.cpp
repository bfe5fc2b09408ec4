/*
 * Measures how many calls a set of client threads gets through in a fixed time and compares
 * servers by the median of several rounds. A workload is a pair of frames encoded once; each
 * thread opens its own connection, sends the hello, and repeats the request until the round stops.
 * The comparison first asks the real server for its answer, starts an echo child with those bytes,
 * and then runs the same rounds against each port in turn.
 */
#include "throughputbench.h"

#include "childprocess.h"
#include "emptymodule.h"
#include "rawclient.h"
#include "report.h"

#include "contract/canprogserv.h"
#include "wire/frame.h"
#include "wire/message.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace bench {

namespace {

// With 3 client counts, 3 rounds and 3 servers this makes 27 rounds, 40.5 s per workload and 81 s
// for the two of a full run.
constexpr auto kRoundTime = std::chrono::milliseconds(1500);
// The workers' polling budget of the second server, the other way round from the default.
constexpr int kPollingUs = 50;

} // namespace

// The request is encoded once, so every repeat on a connection carries the same call id, 1000.
Workload emptyCallWorkload() {
    return {QStringLiteral("vazio"), deskHello(kEmptyModule),
            frameOf(wire::CallRequest{1000, kEmptyMethod, {"0001"}, {0}})};
}

Workload breakdownWorkload(const Programme& programme, const FlightRef& flight) {
    return {QStringLiteral("detalhamento"), deskHello(QString::fromLatin1(contract::ModuleName)),
            frameOf(wire::CallRequest{1000,
                                      contract::NameOf(contract::Method::GetSiglaComp),
                                      {programme.branch, programme.company, programme.number,
                                       flight.flight, flight.leg, flight.takeOff},
                                      {}})};
}

double callsPerSecond(quint16 port, const Workload& work, int clients,
                      std::chrono::milliseconds roundTime) {
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    // A client's failure ends the round and is reported once every thread is back: thrown
    // out of its thread it would end the process with nothing said.
    std::mutex failureLock;
    std::string failure;
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        // The threads use this function's locals by reference, so all of them must be joined
        // before it returns or throws.
        threads.emplace_back([&] {
            try {
                RawClient client(port);
                client.exchange(work.hello);
                // Threads that are ready early wait here until all of them have been created.
                while (!go) {
                    std::this_thread::yield();
                }
                // Counted in a local and added once at the end, so the clients don't contend for
                // the shared counter while they are measured.
                long mine = 0;
                while (!stop) {
                    client.exchange(work.request);
                    ++mine;
                }
                calls += mine;
            } catch (const std::exception& e) {
                const std::lock_guard<std::mutex> locked(failureLock);
                // Keeps the first failure; the ones that follow are often just its consequence.
                failure = failure.empty() ? e.what() : failure;
                stop = true;
            }
        });
    }
    go = true;
    const auto roundEnd = std::chrono::steady_clock::now() + roundTime;
    // Sleeps in 10 ms steps rather than for the whole round, so a client's failure ends the wait
    // early.
    while (!stop && std::chrono::steady_clock::now() < roundEnd) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop = true;
    // After the joins no thread is left to write the failure text, which is why it is read below
    // without the lock.
    for (auto& thread : threads) {
        thread.join();
    }
    if (!failure.empty()) {
        throw std::runtime_error(QStringLiteral("%1 clients on port %2: %3")
                                     .arg(clients)
                                     .arg(port)
                                     .arg(QString::fromStdString(failure))
                                     .toStdString());
    }
    // 30000 calls in a 1500 ms round give 20000 per second.
    return calls / std::chrono::duration<double>(roundTime).count();
}

// Sorts its own copy, so the caller's order is kept. Needs at least one value; three give the
// middle one, an even count the upper of the two in the middle.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measureAgainstEcho(const QString& bench, quint16 serverPort, const Workload& work,
                        quint16 pollingPort) {
    const QByteArray reply = answerTo(serverPort, work.hello, work.request);
    // The reply goes to the child as hex, since a command-line argument can't carry zero bytes.
    ChildProcess echo({QStringLiteral("echo"), QString::fromLatin1(reply.toHex())});
    for (int clients : kThroughputClients) {
        std::vector<double> server;
        std::vector<double> polling;
        std::vector<double> floor;
        // Taking turns within each round spreads a slow spell of the machine over all the servers.
        for (int round = 0; round < kThroughputRounds; ++round) {
            server.push_back(callsPerSecond(serverPort, work, clients, kRoundTime));
            // Port 0 means there is no second server: its list stays empty and its line is left
            // out below.
            if (pollingPort != 0) {
                polling.push_back(callsPerSecond(pollingPort, work, clients, kRoundTime));
            }
            floor.push_back(callsPerSecond(echo.port(), work, clients, kRoundTime));
        }
        const QString label = QStringLiteral("%1-%2").arg(work.name).arg(clients);
        reportRatio(bench, label, QStringLiteral("calls_per_s"), median(server), median(floor));
        if (!polling.empty()) {
            reportRatio(bench, label + QStringLiteral("-sondagem-%1us").arg(kPollingUs),
                        QStringLiteral("calls_per_s"), median(polling), median(floor));
        }
    }
}

void runThroughputBench(const QString& sqliteFile) {
    const Programme programme = largestProgramme(sqliteFile);
    ChildProcess server({QStringLiteral("serve"), sqliteFile});
    // Differs from the first server only in this variable, which the serve mode reads into its
    // poll limit.
    ChildProcess polling({QStringLiteral("serve"), sqliteFile},
                         {QStringLiteral("MAC_BENCH_POLL_SPIN_US=%1").arg(kPollingUs)});
    const QString bench = QStringLiteral("throughput");
    measureAgainstEcho(bench, server.port(), emptyCallWorkload(), polling.port());
    measureAgainstEcho(bench, server.port(),
                       breakdownWorkload(programme, firstFlight(sqliteFile, programme)),
                       polling.port());
}

} // namespace bench
