#pragma once
// A peer that opens connections to 127.0.0.1:port one after another, about one a
// millisecond, and never says a word on any of them, as a flood against the hello would.
// It holds its newest connections open (the server may close them first) and stops after
// a bounded number, or when the object goes.
#include <QtGlobal>

#include <atomic>
#include <thread>

class HelloFlood {
public:
    explicit HelloFlood(quint16 port, int most = 20000);
    ~HelloFlood();
    HelloFlood(const HelloFlood&) = delete;
    HelloFlood& operator=(const HelloFlood&) = delete;

    int opened() const { return opened_.load(); }

private:
    void run(quint16 port, int most);

    std::atomic<bool> stopping_{false};
    std::atomic<int> opened_{0};
    std::thread thread_;
};
