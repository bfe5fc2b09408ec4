/*
 * Picks the kind of worker from limits.tls and derives worker names from their index.
 */
#include "worker.h"

#include "eventloopworker.h"
#include "pollworker.h"

namespace appserver {

// The index keeps the names apart: Qt replaces a connection when another is added under its name.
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
