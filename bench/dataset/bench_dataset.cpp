// Decoding and encoding a flights packet, an empty call's messages both ways, and assigning
// the decoded packet to a client data set. Run with --benchmark_repetitions=N to get
// medians. The zone is loaded once, as the desk and the server do.
#include "datasnap/clientdataset.h"
#include "wire/cbor.h"
#include "wire/datapacket.h"
#include "wire/heapretention.h"
#include "wire/message.h"
#include "wire/timezone.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 5000;

struct Column {
    const char* name;
    ds::FieldType type;
    int size;
};

const Column kColumns[] = {
    {"NMCIA", ds::FieldType::String, 50},       {"NRVOO", ds::FieldType::String, 5},
    {"CDBASEORI", ds::FieldType::String, 4},    {"CDBASEDES", ds::FieldType::String, 4},
    {"SGBASEDES", ds::FieldType::String, 5},    {"SGBASEORI", ds::FieldType::String, 5},
    {"DTDECOLVOO", ds::FieldType::DateTime, 0}, {"VRPEROCUPACAO", ds::FieldType::Float, 0},
    {"QTDIASPROD", ds::FieldType::Float, 0},    {"CDFILIAL", ds::FieldType::String, 4},
    {"SGCIA", ds::FieldType::String, 5},        {"NRPROGSERV", ds::FieldType::String, 10},
    {"CDCIA", ds::FieldType::String, 4},        {"CDTRECHO", ds::FieldType::String, 4},
};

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
    for (const Column& column : kColumns) {
        packet.fields.append({QString::fromLatin1(column.name), column.type, column.size});
    }
    for (int row = 0; row < kRows; ++row) {
        ds::PacketRow values;
        for (const Column& column : kColumns) {
            values.values.append(sampleValue(column, row));
        }
        packet.rows.append(values);
    }
    return packet;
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

void assignPacket(benchmark::State& state) {
    const ds::Variant packet = ds::DecodeValue(encoded());
    ds::TClientDataSet set;
    QList<ds::FieldDef> fields;
    for (const Column& column : kColumns) {
        fields.append(ds::FieldDef{QString::fromLatin1(column.name), column.type, column.size});
    }
    set.DeclareFields(fields);
    int scrolls = 0;
    set.AfterScroll = [&scrolls](ds::TDataSet*) { ++scrolls; };
    for (auto _ : state) {
        set.SetData(packet);
    }
    benchmark::DoNotOptimize(scrolls);
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(decodePacket)->Unit(benchmark::kMillisecond);
BENCHMARK(encodePacket)->Unit(benchmark::kMillisecond);
BENCHMARK(emptyCallMessages)->Unit(benchmark::kMicrosecond);
BENCHMARK(assignPacket)->Unit(benchmark::kMillisecond);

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
