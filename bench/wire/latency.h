#pragma once
// Latency samples taken side by side: the measured operation and its baseline run in
// alternating rounds, so both see the same load of a shared machine, and only their
// percentiles and ratios are reported.
#include <functional>
#include <vector>

namespace bench {

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
};

// Microseconds; the samples are copied because they get sorted.
Percentiles percentilesOf(std::vector<double> samples);

struct SideBySide {
    std::vector<double> measured;
    std::vector<double> baseline;
};

SideBySide sampleSideBySide(int rounds, int perRound, const std::function<void()>& measured,
                            const std::function<void()>& baseline);

// Microseconds one run of the operation takes.
double timeOnce(const std::function<void()>& operation);

} // namespace bench
