/*
 * Passes each accepted socket to the worker reporting the fewest sessions; the list must hold at
 * least one worker, since the result is dereferenced.
 */
#include "listener.h"

#include <algorithm>

namespace appserver {

Listener::Listener(std::vector<std::unique_ptr<Worker>>& workers, QObject* parent)
    : QTcpServer(parent), workers_(workers) {}

void Listener::incomingConnection(qintptr socketDescriptor) {
    // A tie goes to the earliest worker: counts of 3, 1 and 1 choose the second.
    const auto least =
        std::min_element(workers_.begin(), workers_.end(), [](const auto& a, const auto& b) {
            return a->sessionCount() < b->sessionCount();
        });
    (*least)->adopt(socketDescriptor);
}

} // namespace appserver
