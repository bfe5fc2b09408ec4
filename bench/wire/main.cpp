// bench_wire MODE ARGS: the benchmark driver and its peers (see CMakeLists.txt).
//   call DB | cursor DB... | programme DB | throughput DB | memory DB   benchmarks
//   throughput-pg POSTGRES_URL                                           benchmark
//   metrics DB                                                           benchmark
//   serve DB|URL [WORKERS] | serve-metrics DB [WORKERS] | pingpong REPLYHEX |
//   echo REPLYHEX [WORKERS]                                              peers
#include "callbench.h"
#include "cursorbench.h"
#include "echoserver.h"
#include "memorybench.h"
#include "metricsbench.h"
#include "pgthroughputbench.h"
#include "pingpongpeer.h"
#include "programmebench.h"
#include "servemode.h"
#include "throughputbench.h"

#include "wire/timezone.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

namespace {

int run(const QStringList& args) {
    const QString mode = args.value(0);
    const int workers = args.size() > 2 ? args[2].toInt() : 4;
    if (mode == QLatin1String("serve")) {
        return bench::runServeMode(args.value(1), workers);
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
    } else if (mode == QLatin1String("throughput")) {
        bench::runThroughputBench(args.value(1));
    } else if (mode == QLatin1String("throughput-pg")) {
        bench::runPgThroughputBench(args.value(1));
    } else if (mode == QLatin1String("metrics")) {
        bench::runMetricsBench(args.value(1));
    } else if (mode == QLatin1String("memory")) {
        bench::runMemoryBench(args.value(1));
    } else {
        QTextStream(stderr)
            << "uso: bench_wire call|cursor|programme|throughput|metrics|memory BANCO..."
            << Qt::endl
            << "     bench_wire throughput-pg postgresql://..." << Qt::endl;
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    ds::LoadTimeZoneOnce(); // both sides, as mac-host and mac-appserver do
    QCoreApplication application(argc, argv);
    try {
        return run(QCoreApplication::arguments().mid(1));
    } catch (const std::exception& failure) {
        QTextStream(stderr) << "bench_wire: " << failure.what() << Qt::endl;
        return 1;
    }
}
