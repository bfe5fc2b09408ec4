/*
 * Keeps one record per address in a hash guarded by a single mutex. failed() creates the record,
 * counts in it and sets the deadline that blocked() later compares with the time, without changing
 * anything.
 */
#include "access/failurethrottle.h"

namespace appserver::access {

bool FailureThrottle::blocked(const QString& address, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    const auto found = records_.constFind(address);
    return found != records_.constEnd() && now < found->blockedUntil;
}

bool FailureThrottle::failed(const QString& address, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    auto found = records_.find(address);
    if (found == records_.end()) {
        if (records_.size() >= kMaxAddresses) {
            // A full scan, made only when a new address finds the table full.
            forgetExpired(now);
            if (records_.size() >= kMaxAddresses) {
                return false;
            }
        }
        found = records_.insert(address, Record{0, now, {}});
    }
    Record& record = found.value();
    if (now - record.windowStart >= kWindow) {
        record.failures = 0;
        record.windowStart = now;
    }
    if (++record.failures < kMaxFailures) {
        return false;
    }
    // The count starts afresh with the block, so a single failure after it does not block again.
    record.failures = 0;
    record.windowStart = now;
    record.blockedUntil = now + kBlock;
    return true;
}

qsizetype FailureThrottle::size() {
    const std::lock_guard lock(mutex_);
    return records_.size();
}

// The caller already holds mutex_, which is not recursive and must not be locked again here.
void FailureThrottle::forgetExpired(Clock::time_point now) {
    records_.removeIf([now](QHash<QString, Record>::iterator entry) {
        // Both must be over: dropping a record still blocked would lift its block early.
        return now - entry->windowStart >= kWindow && now >= entry->blockedUntil;
    });
}

} // namespace appserver::access
