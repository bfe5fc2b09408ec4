#pragma once
// Slows down whoever guesses credentials: an address whose hellos failed kMaxFailures
// times within kWindow is refused, whatever it presents, until kBlock has passed since
// the failure that crossed the limit. Nothing waits: a refused hello is answered at once,
// so the worker goes on serving other addresses at full speed. The addresses remembered
// are bounded (kMaxAddresses); past them, those whose window and block are over are
// forgotten first, and when every one is still live a new address is not tracked (its
// failures are still refused and logged, one by one). Thread-safe: every worker shares one.
#include <QHash>
#include <QString>

#include <chrono>
#include <mutex>

namespace appserver::access {

class FailureThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMaxFailures = 5;
    static constexpr std::chrono::seconds kWindow{60};
    static constexpr std::chrono::seconds kBlock{60};
    static constexpr int kMaxAddresses = 10000;

    // Whether the address is refused now.
    bool blocked(const QString& address, Clock::time_point now = Clock::now());
    // Counts a failed hello of the address; true when it crossed the limit just now.
    bool failed(const QString& address, Clock::time_point now = Clock::now());
    // The addresses remembered.
    qsizetype size();

private:
    struct Record {
        int failures = 0;
        Clock::time_point windowStart;
        Clock::time_point blockedUntil;
    };
    void forgetExpired(Clock::time_point now);

    std::mutex mutex_;
    QHash<QString, Record> records_;
};

} // namespace appserver::access
