/*
 * Measures memory and idle processor time from outside, by reading the figures of this process and
 * of a server started as a child. The desk's part comes first, in a scope of its own; then a crowd
 * of raw connections is opened against the same server and kept open for the idle reading. Each
 * result is a difference between two readings, so the order of the readings matters.
 */
#include "memorybench.h"

#include "benchdata.h"
#include "childprocess.h"
#include "flightsfixture.h"
#include "rawclient.h"
#include "report.h"

#include "contract/canprogserv.h"
#include "wire/frame.h"
#include "wire/message.h"

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace bench {

namespace {

constexpr int kConnections = 200;
// The metric name below spells out 10s, so a change here needs a new name there.
constexpr auto kIdleTime = std::chrono::seconds(10);

} // namespace

void runMemoryBench(const QString& sqliteFile) {
    const Programme programme =
        programmeWithFlights(sqliteFile, largestProgramme(sqliteFile), 5000);
    ChildProcess server({QStringLiteral("serve"), sqliteFile});
    const qint64 self = QCoreApplication::applicationPid();
    {
        // Read before the fixture exists, so the growth covers its connection as well as the
        // loaded flights.
        const qint64 before = residentKiB(self);
        FlightsFixture desk(server.port(), programme);
        desk.loadFlights();
        const QString label = QString::number(desk.flightRows());
        reportValue(QStringLiteral("memory"), label, QStringLiteral("client_rss_kib"),
                    residentKiB(self));
        reportValue(QStringLiteral("memory"), label, QStringLiteral("client_growth_kib"),
                    residentKiB(self) - before);
    }
    const QByteArray hello = deskHello(QString::fromLatin1(contract::ModuleName));
    // Taken after the server has already served the flights, so what that first work made it
    // allocate is in the base and not charged to the connections.
    const qint64 idle = residentKiB(server.pid());
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kConnections; ++i) {
        clients.push_back(std::make_unique<RawClient>(server.port()));
        clients.back()->exchange(hello);
    }
    const qint64 busy = residentKiB(server.pid());
    // The growth is spread over all connections: 4000 KiB more with 200 open gives 20 KiB each.
    reportValue(QStringLiteral("memory"), QString::number(kConnections),
                QStringLiteral("server_kib_per_connection"), double(busy - idle) / kConnections);

    // A burst of calls on every connection, then silence: the processor time the idle
    // server takes, polling budget included.
    const QByteArray call =
        frameOf(wire::CallRequest{1, contract::NameOf(contract::Method::GetSiglaComp), {}, {}});
    for (const auto& client : clients) {
        client->exchange(call);
    }
    // Read only once the last answer is in, so the burst itself stays out of the figure.
    const double before = cpuMs(server.pid());
    std::this_thread::sleep_for(kIdleTime);
    reportValue(QStringLiteral("memory"), QString::number(kConnections),
                QStringLiteral("server_idle_cpu_ms_in_10s"), cpuMs(server.pid()) - before);
}

} // namespace bench
