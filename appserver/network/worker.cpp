#include "network/worker.h"

#include "network/eventloopworker.h"
#include "network/pollworker.h"

#include <chrono>

namespace appserver {

qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() +
           1;
}

QString workerName(int index) {
    return QStringLiteral("mac-appserver-worker-%1").arg(index);
}

std::unique_ptr<Worker> makeWorker(int index, const ModuleRegistry& registry,
                                   const SessionLimits& limits, ServerMetrics* metrics) {
    if (limits.tls) {
        return std::make_unique<EventLoopWorker>(index, registry, limits, metrics);
    }
    return std::make_unique<PollWorker>(index, registry, limits, metrics);
}

} // namespace appserver
