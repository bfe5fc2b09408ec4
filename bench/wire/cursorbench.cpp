/*
 * Times a cursor move in the flights grid against references sampled in the same passes: a bare
 * exchange of the same bytes, alone and followed by the in-process breakdown query. For each file
 * the real server supplies one reply, which a second peer then repeats, so both sides carry equal
 * traffic. The ratios show what the desk and the server add to those references.
 */
#include "cursorbench.h"

#include "benchdata.h"
#include "childprocess.h"
#include "flightsfixture.h"
#include "latency.h"
#include "modules/programmestore.h"
#include "rawclient.h"
#include "report.h"
#include "storage/databaseconnection.h"

#include "contract/canprogserv.h"
#include "wire/frame.h"
#include "wire/message.h"

namespace bench {

namespace {

void measure(const QString& file) {
    const Programme programme = largestProgramme(file);
    const QString flights = QString::number(flightCount(file));
    ChildProcess server({QStringLiteral("serve"), file});
    FlightsFixture desk(server.port(), programme);
    desk.loadFlights();

    // The bare side repeats the first flight's exchange, with the id the desk's calls have.
    const QByteArray hello = deskHello(QString::fromLatin1(contract::ModuleName));
    const QList<wire::Variant> args = desk.breakdownArguments();
    const QByteArray request = frameOf(
        wire::CallRequest{1000, contract::NameOf(contract::Method::GetSiglaComp), args, {}});
    // Taken from the real server, since the pingpong peer is started with these bytes in
    // hexadecimal and answers with them.
    const QByteArray reply = answerTo(server.port(), hello, request);
    ChildProcess floor({QStringLiteral("pingpong"), QString::fromLatin1(reply.toHex())});
    RawClient bare(floor.port());

    {
        const QSqlDatabase db = appserver::storage::openDatabase(
            {appserver::storage::DatabaseUrl::Kind::Sqlite, file}, QStringLiteral("cursor"));
        appserver::modules::ProgrammeStore store(db);
        // Read before any timed move, so the query keeps asking about this one flight while the
        // moves walk down the list.
        const QDateTime takeOff = desk.currentTakeOff();
        const appserver::modules::ShownFlight flight{{args[0].toString(), args[1].toString(),
                                                      args[2].toString(), args[3].toString(),
                                                      args[4].toString(), takeOff},
                                                     takeOff};
        const auto query = [&] { store.classes(flight); };
        const auto move = [&] { desk.moveDown(); };
        const auto pingPong = [&] { bare.exchange(request); };
        // Timed as one operation because percentiles do not add up: the sum of two medians need
        // not be the median of the sums.
        const auto floorAndQuery = [&] {
            pingPong();
            query();
        };
        const std::vector<std::function<void()>> operations{move, pingPong, floorAndQuery, query};
        // Warm-up whose samples are dropped; the next pass gives 10 x 200 = 2000 samples per
        // operation, indexed in the order of the list above.
        sampleAlternating(2, 100, operations);
        const auto samples = sampleAlternating(10, 200, operations);
        const Percentiles m = percentilesOf(samples[0]);
        const Percentiles bareLatency = percentilesOf(samples[1]);
        const Percentiles b = percentilesOf(samples[2]);
        const Percentiles q = percentilesOf(samples[3]);
        const QString cursor = QStringLiteral("cursor");
        reportRatio(cursor, flights, QStringLiteral("p50_us_vs_pingpong+query"), m.p50, b.p50);
        reportRatio(cursor, flights, QStringLiteral("p99_us_vs_pingpong+query"), m.p99, b.p99);
        reportRatio(cursor, flights, QStringLiteral("p50_us_vs_pingpong"), m.p50, bareLatency.p50);
        reportRatio(cursor, flights, QStringLiteral("p99_us_vs_pingpong"), m.p99, bareLatency.p99);
        reportValue(cursor, flights, QStringLiteral("query_p50_us"), q.p50);
    }
    // Qt wants no database object or query left on a connection when it is removed, hence the
    // block that ends db and store first.
    QSqlDatabase::removeDatabase(QStringLiteral("cursor"));
}

} // namespace

void runCursorBench(const QStringList& sqliteFiles) {
    for (const QString& file : sqliteFiles) {
        measure(file);
    }
}

} // namespace bench
