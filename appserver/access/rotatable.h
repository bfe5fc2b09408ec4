#pragma once
// A setting the administrator may replace while the server runs (a token, a certificate):
// every copy shares one value, so the workers' copies of their limits see a replacement at
// once. Reading takes a lock and copies the value: meant for what a connection reads once
// (at its hello, at its handshake), with implicitly shared Qt values that copy cheaply.
#include <memory>
#include <mutex>
#include <utility>

namespace appserver::access {

template <typename T> class Rotatable {
public:
    explicit Rotatable(T value = T()) : state_(std::make_shared<State>(std::move(value))) {}

    T current() const {
        const std::lock_guard lock(state_->mutex);
        return state_->value;
    }
    void replace(T value) const {
        const std::lock_guard lock(state_->mutex);
        state_->value = std::move(value);
    }

private:
    struct State {
        explicit State(T v) : value(std::move(v)) {}
        std::mutex mutex;
        T value;
    };
    std::shared_ptr<State> state_;
};

} // namespace appserver::access
