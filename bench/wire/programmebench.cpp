/*
 * Times the desk's flight list call against a local fetch plus decode of the same answer, then
 * splits the biggest case into layers. All programmes are derived from the largest one in the
 * SQLite file before the server child starts on that file. For each size a fresh desk connects,
 * the answer's bytes are fetched once on a separate connection, and the two sides are sampled next
 * to each other. One lean fetch object serves as baseline in both parts, so it must outlive the
 * layer report at the end.
 */
#include "programmebench.h"

#include "benchdata.h"
#include "childprocess.h"
#include "flightsfixture.h"
#include "latency.h"
#include "leanbaseline.h"
#include "rawclient.h"
#include "report.h"

#include "calls/methodresult.h"
#include "modules/packets.h"
#include "modules/programmestore.h"
#include "storage/databaseconnection.h"

#include "contract/canprogserv.h"
#include "wire/frame.h"
#include "wire/message.h"

#include <QSqlDatabase>

namespace bench {

namespace {

// The answer's bytes as the server sends them, fetched once over a bare connection.
QByteArray answerBytes(quint16 port, const Programme& programme) {
    // The last list marks argument 1, the company, as by-reference (positions count from 0). The
    // layer report builds its result with the company under the same position, so both encode the
    // same kind of answer.
    return answerTo(
        port, deskHello(QString::fromLatin1(contract::ModuleName)),
        frameOf(wire::CallRequest{1,
                                  contract::NameOf(contract::Method::GetVooProgServ),
                                  {programme.branch, programme.company, programme.number},
                                  {1}}));
}

// The call's layers in-process, alternating with the lean baseline's fetch: the server's
// read of the rows, its packet and frame, the desk's decoding and the data set's
// assignment (the call adds the transfer, both loops and the first flight's breakdown).
void reportLayers(const QString& sqliteFile, const Programme& programme, LeanFlightsFetch& lean) {
    const QString name = QStringLiteral("programme-layers");
    {
        // The connection and the store live in this inner block so that both are gone before the
        // connection name is removed below.
        QSqlDatabase db = appserver::storage::openDatabase(databaseOf(sqliteFile), name);
        appserver::modules::ProgrammeStore store(db);
        const auto read = [&] { store.pendingFlights(programme.branch, programme.number); };
        const QList<wire::PacketRow> rows =
            store.pendingFlights(programme.branch, programme.number);
        // Encodes rows that were read beforehand, so this layer's time holds no database work.
        const auto answer = [&] {
            return wire::EncodeMessageFrame(
                wire::CallResult{1,
                                 appserver::calls::success(appserver::modules::flightPacket(rows)),
                                 {{1, programme.company}}});
        };
        // The payload is a view into this array and owns nothing, so the frame has to stay alive
        // and unchanged while the decode layer runs.
        const QByteArray frame = answer();
        const QByteArrayView payload = QByteArrayView(frame).sliced(wire::kFrameHeaderBytes);
        const auto decode = [&] { wire::DecodeMessage(payload); };
        const wire::Variant packet =
            std::get<wire::CallResult>(wire::DecodeMessage(payload)).value.arrayElements().at(2);
        datasnap::TClientDataSet set;
        set.DeclareFields(flightFields());
        const auto assign = [&] { set.SetData(packet); };
        const auto baseline = [&] { lean.fetch(programme.branch, programme.number); };
        // The order matters: the baseline comes first, and the four layers after it follow the
        // order of the metric names below.
        const std::vector<std::function<void()>> layers{baseline, read, answer, decode, assign};
        // A warm-up pass whose samples are dropped, so first-run costs stay out of the figures.
        sampleAlternating(1, 5, layers);
        const auto samples = sampleAlternating(10, 10, layers);
        const double floor = percentilesOf(samples[0]).p50;
        const QString label = QString::number(programme.flights);
        const char* metrics[] = {"store_read_p50_us", "packet_and_frame_p50_us",
                                 "desk_decode_p50_us", "assign_p50_us"};
        // Metric i belongs to samples[i + 1], because samples[0] is the baseline: store_read is
        // samples[1] and assign is samples[4]. Every ratio is taken against the same whole lean
        // fetch.
        for (std::size_t i = 0; i < std::size(metrics); ++i) {
            reportRatio(name, label, QString::fromLatin1(metrics[i]),
                        percentilesOf(samples[i + 1]).p50, floor);
        }
    }
    // Qt wants no QSqlDatabase copy left on a name when it is removed; otherwise it warns and
    // queries on that connection stop working.
    QSqlDatabase::removeDatabase(name);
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
        // The checks run inside the timed baseline, so each sample proves that it found the
        // expected rows. The decode only runs when the row count matches.
        const auto local = [&] {
            if (lean.fetch(programme.branch, programme.number) != programme.flights ||
                leanDecode(QByteArrayView(answer).sliced(wire::kFrameHeaderBytes)) == 0) {
                throw std::runtime_error("lean baseline found other rows");
            }
        };
        // Fewer calls per round as programmes grow: 10 flights give 200, 100 give 20, 1000 give 2,
        // and 5000 would give 0, which is raised to 2.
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
    // The last programme is the 5000-flight one, where the layers weigh most.
    reportLayers(sqliteFile, programmes.last(), lean);
}

} // namespace bench
