/*
 * Keeps a movable deadline on one single-shot timer that sleeps in slices of at most shortestMs_.
 * arm() and disarm() mostly just store values, and wake() decides whether to report, sleep on or
 * stop.
 */
#include "network/watchdog.h"

#include <algorithm>

namespace appserver::network::detail {

Watchdog::Watchdog(int shortestMs, std::function<void(int reason)> expired, QObject* parent)
    : QObject(parent), shortestMs_(std::max(1, shortestMs)), expired_(std::move(expired)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Watchdog::wake);
}

void Watchdog::arm(int reason, int timeoutMs) {
    deadline_ = QDeadlineTimer(timeoutMs);
    reason_ = reason;
    // An active timer fires within shortestMs, before this deadline, and sleeps again.
    if (!timer_.isActive()) {
        sleep();
    }
}

void Watchdog::disarm() {
    deadline_ = QDeadlineTimer(QDeadlineTimer::Forever);
}

void Watchdog::wake() {
    // The timer is left stopped; the next arm() finds it inactive and starts it.
    if (deadline_.isForever()) {
        return;
    }
    if (deadline_.hasExpired()) {
        // Cleared before the call, so expired_ may arm a new deadline without losing it on return.
        disarm();
        expired_(reason_);
        return;
    }
    sleep();
}

void Watchdog::sleep() {
    timer_.start(static_cast<int>(std::min<qint64>(deadline_.remainingTime(), shortestMs_)));
}

} // namespace appserver::network::detail
