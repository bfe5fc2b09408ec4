/*
 * Carries a termination signal into the event loop over a socket pair whose two descriptors the
 * handler and the notifier share: a byte written to one end wakes the notifier on the other, which
 * quits the application. The pair is made before the handlers are installed, so a signal finds a
 * descriptor to write to.
 */
#include "terminationsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace appserver {

namespace {

int signalPipe[2] = {-1, -1};

// A signal may interrupt any code, so the handler keeps to write(), which is async-signal-safe.
extern "C" void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

void quitOnTerminationSignals(QCoreApplication& application) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        throw std::runtime_error("socketpair");
    }
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [notifier] {
        // Bytes of later signals stay unread, so quit() is asked for once.
        notifier->setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace appserver
