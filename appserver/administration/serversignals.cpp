#include "administration/serversignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace appserver::administration {

namespace {

int signalPipe[2] = {-1, -1};
QString stoppedBy;

// The pair does not block: a burst of signals past what the loop has read loses its extra
// bytes rather than hanging the handler.
extern "C" void onServerSignal(int number) {
    const auto byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

void handleServerSignals(QCoreApplication& application, std::function<void()> reload) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        throw std::runtime_error("socketpair");
    }
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application,
                     [notifier, reload = std::move(reload)] {
                         char number = 0;
                         if (::read(signalPipe[1], &number, 1) != 1) {
                             return;
                         }
                         if (number == SIGHUP) {
                             reload();
                             return;
                         }
                         notifier->setEnabled(false);
                         stoppedBy = QString::fromLatin1(number == SIGINT ? "SIGINT" : "SIGTERM");
                         QCoreApplication::quit();
                     });
    struct sigaction action {};
    action.sa_handler = onServerSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(number, &action, nullptr);
    }
}

QString stopSignalName() {
    return stoppedBy;
}

} // namespace appserver::administration
