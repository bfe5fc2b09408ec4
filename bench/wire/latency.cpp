/*
 * Runs operations in turn, times each run with the steady clock and reduces the samples to a
 * median and a 99th percentile.
 */
#include "latency.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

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

std::vector<std::vector<double>>
sampleAlternating(int rounds, int perRound, const std::vector<std::function<void()>>& operations,
                  const std::function<void()>& beforeEach) {
    std::vector<std::vector<double>> samples(operations.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t op = 0; op < operations.size(); ++op) {
            for (int i = 0; i < perRound; ++i) {
                // Stays outside timeOnce(), so a pause made here does not count in the sample.
                if (beforeEach) {
                    beforeEach();
                }
                samples[op].push_back(timeOnce(operations[op]));
            }
        }
    }
    return samples;
}

SideBySide sampleSideBySide(int rounds, int perRound, const std::function<void()>& measured,
                            const std::function<void()>& baseline) {
    auto samples = sampleAlternating(rounds, perRound, {measured, baseline});
    // Same order as the list passed above: measured first, baseline second.
    return {std::move(samples[0]), std::move(samples[1])};
}

} // namespace bench
