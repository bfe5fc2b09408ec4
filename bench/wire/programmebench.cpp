#include "programmebench.h"

#include "benchdata.h"
#include "childprocess.h"
#include "flightsfixture.h"
#include "latency.h"
#include "leanbaseline.h"
#include "rawclient.h"
#include "report.h"

#include "wire/frame.h"
#include "wire/message.h"

namespace bench {

namespace {

// The answer's bytes as the server sends them, fetched once over a bare connection.
QByteArray answerBytes(quint16 port, const Programme& programme) {
    return answerTo(port, deskHello(QStringLiteral("MAC07000.rdmCanProgServ")),
                    frameOf(ds::CallRequest{1,
                                            QStringLiteral("GetVooProgServ"),
                                            {programme.branch, programme.company, programme.number},
                                            {1}}));
}

} // namespace

void runProgrammeBench(const QString& sqliteFile) {
    const Programme source = largestProgramme(sqliteFile);
    QList<Programme> programmes;
    for (int flights : {10, 100, 1000, 5000}) {
        programmes.append(programmeWithFlights(sqliteFile, source, flights));
    }
    ChildProcess server({QStringLiteral("serve"), sqliteFile});
    LeanFlightsFetch lean(sqliteFile);
    for (const Programme& programme : programmes) {
        FlightsFixture desk(server.port(), programme);
        const QByteArray answer = answerBytes(server.port(), programme);
        const auto call = [&] { desk.loadFlights(); };
        const auto local = [&] {
            if (lean.fetch(programme.branch, programme.number) != programme.flights ||
                leanDecode(QByteArrayView(answer).sliced(ds::kFrameHeaderBytes)) == 0) {
                throw std::runtime_error("lean baseline found other rows");
            }
        };
        const int perRound = std::max(2, 2000 / programme.flights);
        sampleSideBySide(1, perRound, call, local);
        const SideBySide samples = sampleSideBySide(10, perRound, call, local);
        const Percentiles m = percentilesOf(samples.measured);
        const Percentiles b = percentilesOf(samples.baseline);
        const QString label = QString::number(programme.flights);
        reportRatio(QStringLiteral("programme"), label, QStringLiteral("p50_us"), m.p50, b.p50);
        reportValue(QStringLiteral("programme"), label, QStringLiteral("answer_bytes"),
                    answer.size());
        if (desk.flightRows() != programme.flights) {
            throw std::runtime_error("flights list not filled");
        }
    }
}

} // namespace bench
