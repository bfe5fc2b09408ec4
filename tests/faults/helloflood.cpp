/*
 * One thread connects in a loop and keeps its sockets in a queue, oldest first; the destructor
 * sets the stop flag and joins it.
 */
#include "helloflood.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>

namespace {

// The flood's own descriptors stay few, whatever the server does with its ends.
constexpr size_t kHeldOpen = 300;

} // namespace

// The thread starts here, so thread_ has to stay the last member: the atomics run() uses are then
// already initialised.
HelloFlood::HelloFlood(quint16 port, int most) : thread_([this, port, most] { run(port, most); }) {}

HelloFlood::~HelloFlood() {
    stopping_ = true;
    thread_.join();
}

void HelloFlood::run(quint16 port, int most) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::deque<int> held;
    // Failed attempts count towards most too, though not towards opened_.
    for (int i = 0; i < most && !stopping_; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 &&
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            held.push_back(fd);
            ++opened_;
        } else if (fd >= 0) {
            ::close(fd);
        }
        // The 301st held socket pushes out the oldest, leaving 300.
        if (held.size() > kHeldOpen) {
            ::close(held.front());
            held.pop_front();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int fd : held) {
        ::close(fd);
    }
}
