#pragma once
// A deadline a connection moves on every message, without a timer operation each time:
// re-arming only records the new deadline; one single-shot timer wakes at the latest
// every `shortestMs` (no deadline is ever set closer than that) and again at the deadline
// itself. On a busy connection that spares the event loop two timer registrations per call.
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace appserver::network::detail {

class Watchdog : public QObject {
public:
    // `expired` gets the reason given to the arm() whose deadline passed.
    Watchdog(int shortestMs, std::function<void(int reason)> expired, QObject* parent);

    // From now; timeoutMs must be at least shortestMs.
    void arm(int reason, int timeoutMs);
    void disarm();

private:
    void wake();
    void sleep();

    int shortestMs_;
    std::function<void(int)> expired_;
    QTimer timer_;
    QDeadlineTimer deadline_{QDeadlineTimer::Forever};
    int reason_ = 0;
};

} // namespace appserver::network::detail
