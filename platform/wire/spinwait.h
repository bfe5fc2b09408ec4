#pragma once
// Waiting for the other end without sleeping, for a bounded time: on a virtual machine a
// thread woken from sleep costs more than a short exchange, so both ends poll for a while
// before they sleep. Between polls the processor is offered to any other thread; when the
// offer was taken (the yield came back late), the processor is wanted elsewhere and the
// wait gives up at once, so polling never holds back a thread that has work.
#include <sched.h>

#include <chrono>

namespace wire {

enum class SpinOutcome { Ready, Expired, Contended };

// Calls poll() until it returns true or `budget` passes; poll() must not block.
template <typename Poll> SpinOutcome SpinWait(std::chrono::microseconds budget, Poll&& poll) {
    using Clock = std::chrono::steady_clock;
    // A yield that found no other thread returns within a microsecond or two.
    constexpr auto yieldedAway = std::chrono::microseconds(10);
    const auto end = Clock::now() + budget;
    for (;;) {
        if (poll()) {
            return SpinOutcome::Ready;
        }
        const auto before = Clock::now();
        if (before >= end) {
            return SpinOutcome::Expired;
        }
        ::sched_yield();
        if (Clock::now() - before > yieldedAway) {
            return poll() ? SpinOutcome::Ready : SpinOutcome::Contended;
        }
    }
}

} // namespace wire
