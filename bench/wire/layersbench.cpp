/*
 * Times the breakdown answer layer by layer in one process, with no socket: the statement through
 * Qt's SQL classes, the same query through the store, the packing and framing of its rows, and the
 * decoding of that frame. The layers work on a single flight and alternate in the same passes, so
 * their medians can be compared.
 */
#include "layersbench.h"

#include "benchdata.h"
#include "calls/methodresult.h"
#include "latency.h"
#include "modules/packets.h"
#include "modules/programmestore.h"
#include "report.h"
#include "storage/boundquery.h"
#include "storage/storeddatetime.h"

#include "wire/frame.h"
#include "wire/message.h"

namespace bench {

void runLayersBench(const QString& sqliteFile) {
    const Programme programme = largestProgramme(sqliteFile);
    const FlightRef flight = firstFlight(sqliteFile, programme);
    const QString name = QStringLiteral("layers");
    {
        QSqlDatabase db = appserver::storage::openDatabase(databaseOf(sqliteFile), name);
        appserver::modules::ProgrammeStore store(db);
        const QDateTime takeOff = appserver::storage::fromStored(flight.storedTakeOff);
        const appserver::modules::ShownFlight shown{{programme.branch, programme.company,
                                                     programme.number, flight.flight, flight.leg,
                                                     takeOff},
                                                    takeOff};
        // The same six keys as above, but with the take-off in its stored form, since this path
        // binds the values without the store.
        const QVariantList values{programme.branch, programme.company, programme.number,
                                  flight.flight,    flight.leg,        flight.storedTakeOff};
        // Built once, outside the timed lambda, so its construction is not counted in a run.
        appserver::storage::BoundStatement qtSql(
            db, name, appserver::modules::ProgrammeStore::classesStatement());
        const auto throughQtSql = [&] {
            QSqlQuery& rows = qtSql.run(values);
            QList<appserver::modules::ClassRow> read;
            while (rows.next()) {
                read.append(
                    {rows.value(0).toString(), rows.value(1).toDouble(), rows.value(2).toDouble()});
            }
            // Releases the result set, so the statement can run again with no read left open.
            rows.finish();
        };
        const auto throughStore = [&] { store.classes(shown); };
        const QList<appserver::modules::ClassRow> rows = store.classes(shown);
        const auto answer = [&] {
            wire::EncodeMessageFrame(wire::CallResult{
                1000, appserver::calls::success(appserver::modules::classPacket(rows)), {}});
        };
        // Made ahead so that decoding is timed alone; the lambda only views these bytes, past the
        // frame header, so the frame must outlive the sampling.
        const QByteArray frame = wire::EncodeMessageFrame(wire::CallResult{
            1000, appserver::calls::success(appserver::modules::classPacket(rows)), {}});
        const auto decode = [&] {
            wire::DecodeMessage(QByteArrayView(frame).sliced(wire::kFrameHeaderBytes));
        };
        const std::vector<std::function<void()>> layers{throughQtSql, throughStore, answer, decode};
        // Warm-up, results dropped. The next pass gives 20 x 500 = 10000 samples per layer,
        // indexed in the order of the list above.
        sampleAlternating(2, 200, layers);
        const auto samples = sampleAlternating(20, 500, layers);
        const QString label = QString::number(rows.size()) + QStringLiteral("-classes");
        const Percentiles qt = percentilesOf(samples[0]);
        const Percentiles now = percentilesOf(samples[1]);
        reportRatio(name, label, QStringLiteral("store_p50_us_vs_qtsql"), now.p50, qt.p50);
        reportValue(name, label, QStringLiteral("qtsql_p50_us"), qt.p50);
        reportValue(name, label, QStringLiteral("store_p50_us"), now.p50);
        reportValue(name, label, QStringLiteral("packet_and_frame_p50_us"),
                    percentilesOf(samples[2]).p50);
        reportValue(name, label, QStringLiteral("desk_decode_p50_us"),
                    percentilesOf(samples[3]).p50);
    }
    // Comes after the block, when db, store and statement no longer hold the connection.
    QSqlDatabase::removeDatabase(name);
}

} // namespace bench
