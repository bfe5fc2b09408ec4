#include "latency.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace bench {

namespace {

double at(const std::vector<double>& sorted, double fraction) {
    const auto index = static_cast<std::size_t>(std::ceil(fraction * sorted.size())) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

} // namespace

Percentiles percentilesOf(std::vector<double> samples) {
    if (samples.empty()) {
        return {};
    }
    std::sort(samples.begin(), samples.end());
    return {at(samples, 0.5), at(samples, 0.99)};
}

double timeOnce(const std::function<void()>& operation) {
    const auto start = std::chrono::steady_clock::now();
    operation();
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count();
}

SideBySide sampleSideBySide(int rounds, int perRound, const std::function<void()>& measured,
                            const std::function<void()>& baseline) {
    SideBySide samples;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < perRound; ++i) {
            samples.measured.push_back(timeOnce(measured));
        }
        for (int i = 0; i < perRound; ++i) {
            samples.baseline.push_back(timeOnce(baseline));
        }
    }
    return samples;
}

} // namespace bench
