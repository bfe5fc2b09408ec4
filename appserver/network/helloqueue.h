#pragma once
// The connections of one worker that await their hello, oldest first. Past the cap the
// oldest is closed, so a flood of silent connections costs the flood its own places and
// no desk its hello. Leaving (welcomed or gone) counts the connection off the worker's
// awaiting-hello count (Worker::awaitingHelloCount), which adopting counted it on.
#include <QAtomicInt>

#include <list>
#include <unordered_map>

namespace appserver::network {

template <typename Connection> class HelloQueue {
public:
    explicit HelloQueue(QAtomicInt& awaiting) : awaiting_(awaiting) {}

    void join(Connection* connection) {
        places_.emplace(connection, order_.insert(order_.end(), connection));
    }
    // The one to close while the queue holds more than `cap`; nullptr otherwise.
    Connection* pastCap(int cap) const {
        return order_.size() > std::size_t(cap) ? order_.front() : nullptr;
    }
    // Nothing when it has left already.
    void leave(Connection* connection) {
        const auto place = places_.find(connection);
        if (place == places_.end()) {
            return;
        }
        order_.erase(place->second);
        places_.erase(place);
        awaiting_.deref();
    }

private:
    QAtomicInt& awaiting_;
    std::list<Connection*> order_;
    std::unordered_map<Connection*, typename std::list<Connection*>::iterator> places_;
};

} // namespace appserver::network
