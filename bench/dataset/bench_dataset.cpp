// Decoding a flights packet from bytes versus assigning the decoded packet to a client
// data set. Run with --benchmark_repetitions=N to get medians.
#include "datasnap/cbor.h"
#include "datasnap/clientdataset.h"
#include "datasnap/datapacket.h"

#include <QCborValue>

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

const QByteArray& encoded() {
    static const QByteArray bytes = ds::ToCbor(flights()).toCbor();
    return bytes;
}

void decodePacket(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ds::FromCbor(QCborValue::fromCbor(encoded())));
    }
    state.SetBytesProcessed(state.iterations() * encoded().size());
}

void assignPacket(benchmark::State& state) {
    const ds::Variant packet = ds::FromCbor(QCborValue::fromCbor(encoded()));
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
BENCHMARK(assignPacket)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
