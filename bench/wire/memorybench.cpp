#include "memorybench.h"

#include "benchdata.h"
#include "childprocess.h"
#include "flightsfixture.h"
#include "rawclient.h"
#include "report.h"

#include "wire/frame.h"
#include "wire/message.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace bench {

namespace {

constexpr int kConnections = 200;

} // namespace

void runMemoryBench(const QString& sqliteFile) {
    const Programme programme =
        programmeWithFlights(sqliteFile, largestProgramme(sqliteFile), 5000);
    ChildProcess server({QStringLiteral("serve"), sqliteFile});
    const qint64 self = QCoreApplication::applicationPid();
    {
        const qint64 before = residentKiB(self);
        FlightsFixture desk(server.port(), programme);
        desk.loadFlights();
        const QString label = QString::number(desk.flightRows());
        reportValue(QStringLiteral("memory"), label, QStringLiteral("client_rss_kib"),
                    residentKiB(self));
        reportValue(QStringLiteral("memory"), label, QStringLiteral("client_growth_kib"),
                    residentKiB(self) - before);
    }
    const QByteArray hello =
        ds::EncodeMessageFrame(ds::Hello{QStringLiteral("MAC07000.rdmCanProgServ"), {}, {}});
    const qint64 idle = residentKiB(server.pid());
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kConnections; ++i) {
        clients.push_back(std::make_unique<RawClient>(server.port()));
        clients.back()->exchange(hello);
    }
    const qint64 busy = residentKiB(server.pid());
    reportValue(QStringLiteral("memory"), QString::number(kConnections),
                QStringLiteral("server_kib_per_connection"), double(busy - idle) / kConnections);
}

} // namespace bench
