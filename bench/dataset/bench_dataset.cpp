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

// Rows in the sample packet, and the items assignPacket() counts per iteration.
constexpr int kRows = 5000;

using contract::Column;

const auto& kColumns = contract::FlightColumns;

wire::Variant sampleValue(const Column& column, int row) {
    switch (column.type) {
    case wire::FieldType::DateTime:
        return QDateTime(QDate(2024, 3, 1).addDays(row % 30), QTime(row % 24, row % 60));
    case wire::FieldType::Float:
        return (row % 1000) / 10.0;
    default:
        return QStringLiteral("%1%2")
            .arg(QLatin1String(column.name).left(2))
            .arg(row)
            .left(column.size);
    }
}

wire::DataPacket flights() {
    wire::DataPacket packet;
    packet.fields = contract::FlightFields();
    for (int row = 0; row < kRows; ++row) {
        wire::PacketRow values;
        for (const Column& column : kColumns) {
            values.values.append(sampleValue(column, row));
        }
        packet.rows.append(values);
    }
    return packet;
}

// A programme's list as the server sends it: six flights a day, each on its own route
// from one base, every take-off different.
wire::DataPacket programmeList() {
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
    wire::DataPacket packet;
    for (const Column& column : kColumns) {
        packet.fields.append({QString::fromLatin1(column.name), column.type, column.size});
    }
    const QDateTime start(QDate(2027, 1, 8), QTime(0, 0), Qt::UTC);
    for (int row = 0; row < kRows; ++row) {
        const Flight& flight = kDay[row % std::size(kDay)];
        const QDateTime takeOff = start.addDays(row / 6).addSecs(60 * flight.minutes);
        packet.rows.append(wire::PacketRow{
            wire::RowState::Unmodified,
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
    static const QByteArray bytes = wire::EncodeValue(programmeList());
    return bytes;
}

const wire::Variant& packet() {
    static const wire::Variant value(flights());
    return value;
}

const QByteArray& encoded() {
    static const QByteArray bytes = wire::EncodeValue(packet());
    return bytes;
}

void decodePacket(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(wire::DecodeValue(encoded()));
    }
    state.SetBytesProcessed(state.iterations() * encoded().size());
}

void decodeProgrammeList(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(wire::DecodeValue(programmeBytes()));
    }
    state.SetBytesProcessed(state.iterations() * programmeBytes().size());
}

void encodePacket(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(wire::EncodeValue(packet()));
    }
    state.SetBytesProcessed(state.iterations() * encoded().size());
}

// The call-overhead benchmark's call and its answer: each side encodes one and decodes the
// other.
void emptyCallMessages(benchmark::State& state) {
    const wire::CallRequest call{1000, QStringLiteral("Vazio"), {QStringLiteral("0001")}, {0}};
    const wire::CallResult result{
        1000,
        wire::Variant::Array(0, {wire::Variant(0), wire::Variant(QString()), wire::Variant()}),
        {{0, QStringLiteral("0001")}}};
    for (auto _ : state) {
        for (const wire::Message& message : {wire::Message(call), wire::Message(result)}) {
            const QByteArray frame = wire::EncodeMessageFrame(message);
            benchmark::DoNotOptimize(
                wire::DecodeMessage(QByteArrayView(frame).sliced(wire::kFrameHeaderBytes)));
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

QList<datasnap::FieldDef> flightFields() {
    QList<datasnap::FieldDef> fields;
    for (const Column& column : kColumns) {
        fields.append(
            datasnap::FieldDef{QString::fromLatin1(column.name), column.type, column.size});
    }
    return fields;
}

void assignPacket(benchmark::State& state) {
    const wire::Variant packet = wire::DecodeValue(encoded());
    datasnap::TClientDataSet set;
    set.DeclareFields(flightFields());
    int scrolls = 0;
    set.AfterScroll = [&scrolls](datasnap::TDataSet*) { ++scrolls; };
    for (auto _ : state) {
        set.SetData(packet);
    }
    benchmark::DoNotOptimize(scrolls);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A new list decoded and assigned over the last one, as each load does: the set lets go of
// the previous list's rows, the last holder of them.
void loadProgrammeList(benchmark::State& state) {
    datasnap::TClientDataSet set;
    set.DeclareFields(flightFields());
    set.SetData(wire::DecodeValue(programmeBytes()));
    for (auto _ : state) {
        set.SetData(wire::DecodeValue(programmeBytes()));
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
    wire::LoadTimeZoneOnce();
    wire::RetainFreedHeap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
