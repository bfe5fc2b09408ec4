#pragma once
// Latency samples taken side by side: the measured operations and their floor run in
// alternating rounds of the same pass, so all see the same load of a shared machine, and
// only their percentiles and ratios are reported.
#include <functional>
#include <vector>

namespace bench {

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
};

// Microseconds; the samples are copied because they get sorted.
Percentiles percentilesOf(std::vector<double> samples);

// One sample list per operation, in the order given; each round runs every operation
// perRound times, one after the other, each time after an untimed beforeEach if given.
std::vector<std::vector<double>>
sampleAlternating(int rounds, int perRound, const std::vector<std::function<void()>>& operations,
                  const std::function<void()>& beforeEach = {});

struct SideBySide {
    std::vector<double> measured;
    std::vector<double> baseline;
};

SideBySide sampleSideBySide(int rounds, int perRound, const std::function<void()>& measured,
                            const std::function<void()>& baseline);

// Microseconds one run of the operation takes.
double timeOnce(const std::function<void()>& operation);

} // namespace bench
