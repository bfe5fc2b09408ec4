// bench_wire [--placement=escalonador|1cpu|2cpus] MODE ARGS: the benchmark driver and its
// peers (see CMakeLists.txt; placement.h).
//   call DB | cursor DB... | idle DB | layers DB | programme DB | throughput DB |
//   memory DB                                                            benchmarks
//   throughput-pg POSTGRES_URL                                           benchmark
//   metrics DB                                                           benchmark
//   serve DB|URL [WORKERS] | serve-metrics DB [WORKERS] | pingpong REPLYHEX |
//   echo REPLYHEX [WORKERS]                                              peers
#include "callbench.h"
#include "cursorbench.h"
#include "echoserver.h"
#include "idlebench.h"
#include "layersbench.h"
#include "memorybench.h"
#include "metricsbench.h"
#include "pgthroughputbench.h"
#include "pingpongpeer.h"
#include "placement.h"
#include "programmebench.h"
#include "servemode.h"
#include "throughputbench.h"

#include "datasnap/formats.h"
#include "wire/heapretention.h"
#include "wire/timezone.h"

#include <QApplication>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

namespace {

int run(QStringList args) {
    bench::Placement placement = bench::Placement::Scheduler;
    if (!args.isEmpty() && bench::parsePlacement(args.first(), placement)) {
        args.removeFirst();
        bench::applyPlacement(placement);
    }
    const QString mode = args.value(0);
    const int workers = args.size() > 2 ? args[2].toInt() : 4;
    if (mode == QLatin1String("serve")) {
        return bench::runServeMode(args.value(1), args.size() > 2 ? args[2].toInt() : 0);
    }
    if (mode == QLatin1String("serve-metrics")) {
        return bench::runServeMode(args.value(1), workers, true);
    }
    if (mode == QLatin1String("pingpong")) {
        return bench::runPingPongPeer(QByteArray::fromHex(args.value(1).toLatin1()));
    }
    if (mode == QLatin1String("echo")) {
        return bench::runEchoServer(QByteArray::fromHex(args.value(1).toLatin1()), workers);
    }
    if (mode == QLatin1String("call")) {
        bench::runCallBench(args.value(1));
    } else if (mode == QLatin1String("cursor")) {
        bench::runCursorBench(args.mid(1));
    } else if (mode == QLatin1String("programme")) {
        bench::runProgrammeBench(args.value(1));
    } else if (mode == QLatin1String("idle")) {
        bench::runIdleBench(args.value(1));
    } else if (mode == QLatin1String("layers")) {
        bench::runLayersBench(args.value(1));
    } else if (mode == QLatin1String("throughput")) {
        bench::runThroughputBench(args.value(1));
    } else if (mode == QLatin1String("throughput-pg")) {
        bench::runPgThroughputBench(args.value(1));
    } else if (mode == QLatin1String("metrics")) {
        bench::runMetricsBench(args.value(1));
    } else if (mode == QLatin1String("memory")) {
        bench::runMemoryBench(args.value(1));
    } else {
        QTextStream(stderr) << "uso: bench_wire [--placement=escalonador|1cpu|2cpus] "
                               "call|cursor|idle|layers|programme|throughput|metrics|memory "
                               "BANCO..."
                            << Qt::endl
                            << "     bench_wire throughput-pg postgresql://..." << Qt::endl;
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Both sides, as mac-host and mac-appserver do.
    wire::LoadTimeZoneOnce();
    wire::RetainFreedHeap();
    // Only the idle benchmark draws a window, on the offscreen platform; the rest needs none.
    const bool window = std::any_of(argv + 1, argv + argc,
                                    [](const char* arg) { return std::strcmp(arg, "idle") == 0; });
    if (window) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::unique_ptr<QCoreApplication> application =
        window ? std::make_unique<QApplication>(argc, argv)
               : std::make_unique<QCoreApplication>(argc, argv);
    // The formats a desk in Brazil announces in its hello, whatever this machine's locale.
    datasnap::FormatSettings& formats = datasnap::FormatSettings::Current();
    formats.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    formats.longTimeFormat = QStringLiteral("HH:mm:ss");
    formats.decimalSeparator = QLatin1Char(',');
    try {
        return run(QCoreApplication::arguments().mid(1));
    } catch (const std::exception& failure) {
        QTextStream(stderr) << "bench_wire: " << failure.what() << Qt::endl;
        return 1;
    }
}
