// Decoding and encoding a flights packet, an empty call's messages both ways, and assigning
// the decoded packet to a client data set. Run with --benchmark_repetitions=N to get
// medians. The zone is loaded once, as the desk and the server do.
// The first packet's texts are all different; a programme's list repeats its company,
// branch and programme on every row and cycles through a few flights and bases, which
// the programme list's benchmarks take, as does the load of a new list replacing the last.
#include "contract/canprogserv.h"
#include "datasnap/clientdataset.h"
#include "wire/cbor.h"
#include "wire/datapacket.h"
#include "wire/heapretention.h"
#include "wire/message.h"
#include "wire/timezone.h"

#include <benchmark/benchmark.h>

#include <iterator>

namespace {

constexpr int kRows = 5000;

using contract::Column;

const auto& kColumns = contract::FlightColumns;

ds::Variant sampleValue(const Column& column, int row) {
    switch (column.type) {
    case ds::FieldType::DateTime:
        return QDateTime(QDate(2024, 3, 1).addDays(row % 30), QTime(row % 24, row % 60));
    case ds::FieldType::Float:
        return (row % 1000) / 10.0;
    default:
        return QStringLiteral("%1%2")
            .arg(QLatin1String(column.name).left(2))
            .arg(row)
            .left(column.size);
    }
}

ds::DataPacket flights() {
    ds::DataPacket packet;
    packet.fields = contract::FlightFields();
    for (int row = 0; row < kRows; ++row) {
        ds::PacketRow values;
        for (const Column& column : kColumns) {
            values.values.append(sampleValue(column, row));
        }
        packet.rows.append(values);
    }
    return packet;
}

// A programme's list as the server sends it: six flights a day, each on its own route
// from one base, every take-off different.
ds::DataPacket programmeList() {
    struct Flight {
        const char* number;
        const char* leg;
        const char* destination;
        const char* destinationCode;
        int minutes;
    };
    static const Flight kDay[] = {
        {"1352", "01", "SBGR", "GRU", 335},  {"1351", "03", "KJFK", "JFK", 630},
        {"1355", "03", "SBPA", "POA", 685},  {"1353", "03", "SBKP", "VCP", 1090},
        {"1354", "02", "LPPT", "LIS", 1260}, {"1350", "02", "SCEL", "SCL", 1270},
    };
    ds::DataPacket packet;
    for (const Column& column : kColumns) {
        packet.fields.append({QString::fromLatin1(column.name), column.type, column.size});
    }
    const QDateTime start(QDate(2027, 1, 8), QTime(0, 0), Qt::UTC);
    for (int row = 0; row < kRows; ++row) {
        const Flight& flight = kDay[row % std::size(kDay)];
        const QDateTime takeOff = start.addDays(row / 6).addSecs(60 * flight.minutes);
        packet.rows.append(ds::PacketRow{
            ds::RowState::Unmodified,
            {QStringLiteral("Atlântica Linhas Aéreas"), QString::fromLatin1(flight.number),
             QStringLiteral("SBGL"), QString::fromLatin1(flight.destination),
             QString::fromLatin1(flight.destinationCode), QStringLiteral("GIG"), takeOff,
             50.0 + (row * 37 % 500) / 10.0, double(1 + row % 2), QStringLiteral("GIG1"),
             QStringLiteral("ATL"), QStringLiteral("9900005000"), QStringLiteral("0101"),
             QString::fromLatin1(flight.leg)},
            {}});
    }
    return packet;
}

const QByteArray& programmeBytes() {
    static const QByteArray bytes = ds::EncodeValue(programmeList());
    return bytes;
}

const ds::Variant& packet() {
    static const ds::Variant value(flights());
    return value;
}

const QByteArray& encoded() {
    static const QByteArray bytes = ds::EncodeValue(packet());
    return bytes;
}

void decodePacket(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ds::DecodeValue(encoded()));
    }
    state.SetBytesProcessed(state.iterations() * encoded().size());
}

void decodeProgrammeList(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ds::DecodeValue(programmeBytes()));
    }
    state.SetBytesProcessed(state.iterations() * programmeBytes().size());
}

void encodePacket(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ds::EncodeValue(packet()));
    }
    state.SetBytesProcessed(state.iterations() * encoded().size());
}

// The call-overhead benchmark's call and its answer: each side encodes one and decodes the
// other.
void emptyCallMessages(benchmark::State& state) {
    const ds::CallRequest call{1000, QStringLiteral("Vazio"), {QStringLiteral("0001")}, {0}};
    const ds::CallResult result{
        1000,
        ds::Variant::Array(0, {ds::Variant(0), ds::Variant(QString()), ds::Variant()}),
        {{0, QStringLiteral("0001")}}};
    for (auto _ : state) {
        for (const ds::Message& message : {ds::Message(call), ds::Message(result)}) {
            const QByteArray frame = ds::EncodeMessageFrame(message);
            benchmark::DoNotOptimize(
                ds::DecodeMessage(QByteArrayView(frame).sliced(ds::kFrameHeaderBytes)));
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

QList<ds::FieldDef> flightFields() {
    QList<ds::FieldDef> fields;
    for (const Column& column : kColumns) {
        fields.append(ds::FieldDef{QString::fromLatin1(column.name), column.type, column.size});
    }
    return fields;
}

void assignPacket(benchmark::State& state) {
    const ds::Variant packet = ds::DecodeValue(encoded());
    ds::TClientDataSet set;
    set.DeclareFields(flightFields());
    int scrolls = 0;
    set.AfterScroll = [&scrolls](ds::TDataSet*) { ++scrolls; };
    for (auto _ : state) {
        set.SetData(packet);
    }
    benchmark::DoNotOptimize(scrolls);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A new list decoded and assigned over the last one, as each load does: the set lets go of
// the previous list's rows, the last holder of them.
void loadProgrammeList(benchmark::State& state) {
    ds::TClientDataSet set;
    set.DeclareFields(flightFields());
    set.SetData(ds::DecodeValue(programmeBytes()));
    for (auto _ : state) {
        set.SetData(ds::DecodeValue(programmeBytes()));
    }
    benchmark::DoNotOptimize(set.RecordCount());
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(decodePacket)->Unit(benchmark::kMillisecond);
BENCHMARK(encodePacket)->Unit(benchmark::kMillisecond);
BENCHMARK(emptyCallMessages)->Unit(benchmark::kMicrosecond);
BENCHMARK(assignPacket)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeProgrammeList)->Unit(benchmark::kMillisecond);
BENCHMARK(loadProgrammeList)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    ds::LoadTimeZoneOnce();
    ds::RetainFreedHeap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
