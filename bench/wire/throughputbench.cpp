#include "throughputbench.h"

#include "benchdata.h"
#include "childprocess.h"
#include "emptymodule.h"
#include "rawclient.h"
#include "report.h"

#include "datasnap/frame.h"
#include "datasnap/message.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace bench {

namespace {

constexpr auto kRoundTime = std::chrono::milliseconds(1500);
constexpr int kRounds = 3;

struct Workload {
    QString name;
    QByteArray hello;
    QByteArray request;
};

// Calls per second that `clients` connections get through together in one round.
double callsPerSecond(quint16 port, const Workload& work, int clients) {
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&] {
            RawClient client(port);
            client.exchange(work.hello);
            while (!go) {
                std::this_thread::yield();
            }
            long mine = 0;
            while (!stop) {
                client.exchange(work.request);
                ++mine;
            }
            calls += mine;
        });
    }
    go = true;
    std::this_thread::sleep_for(kRoundTime);
    stop = true;
    for (auto& thread : threads) {
        thread.join();
    }
    return calls / std::chrono::duration<double>(kRoundTime).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(quint16 serverPort, const Workload& work) {
    const QByteArray reply = answerTo(serverPort, work.hello, work.request);
    ChildProcess echo({QStringLiteral("echo"), QString::fromLatin1(reply.toHex())});
    for (int clients : {1, 16, 64}) {
        std::vector<double> server;
        std::vector<double> floor;
        for (int round = 0; round < kRounds; ++round) {
            server.push_back(callsPerSecond(serverPort, work, clients));
            floor.push_back(callsPerSecond(echo.port(), work, clients));
        }
        reportRatio(QStringLiteral("throughput"),
                    QStringLiteral("%1-%2").arg(work.name).arg(clients),
                    QStringLiteral("calls_per_s"), median(server), median(floor));
    }
}

} // namespace

void runThroughputBench(const QString& sqliteFile) {
    const Programme programme = largestProgramme(sqliteFile);
    ChildProcess server({QStringLiteral("serve"), sqliteFile});
    const Workload empty{QStringLiteral("vazio"), frameOf(ds::Hello{kEmptyModule, {}, {}}),
                         frameOf(ds::CallRequest{1000, kEmptyMethod, {"0001"}, {0}})};
    measure(server.port(), empty);
    const FlightRef first = firstFlight(sqliteFile, programme);
    const Workload breakdown{
        QStringLiteral("detalhamento"),
        frameOf(ds::Hello{QStringLiteral("MAC07000.rdmCanProgServ"), QStringLiteral("dd/MM/yyyy"),
                          QStringLiteral("HH:mm:ss")}),
        frameOf(ds::CallRequest{1000,
                                QStringLiteral("GetSiglaComp"),
                                {programme.branch, programme.company, programme.number,
                                 first.flight, first.leg, first.takeOff},
                                {}})};
    measure(server.port(), breakdown);
}

} // namespace bench
