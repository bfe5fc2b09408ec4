#pragma once
// The process's own figures under the names Prometheus' client libraries give them, so a
// dashboard and an alert can read them as they read any process: processor time, resident
// and virtual memory, open descriptors and their limit, start time. Read from /proc/self
// and the descriptor limit just before a scrape.
namespace prometheus {
class Counter;
class Gauge;
class Registry;
} // namespace prometheus

namespace appserver::metrics::detail {

class ProcessMetrics {
public:
    explicit ProcessMetrics(prometheus::Registry& registry);

    // Not thread-safe: called by the one thread that serves the scrapes.
    void sample();

private:
    prometheus::Counter& cpuSeconds_;
    prometheus::Gauge& residentBytes_;
    prometheus::Gauge& virtualBytes_;
    prometheus::Gauge& openDescriptors_;
    prometheus::Gauge& maxDescriptors_;
    prometheus::Gauge& startTime_;
    double cpuCounted_ = 0;
};

} // namespace appserver::metrics::detail
