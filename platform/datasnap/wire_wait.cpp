#include "wire_wait_p.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>

namespace datasnap::detail {

bool WaitForSocket(QAbstractSocket& socket, const std::function<bool()>& done,
                   QDeadlineTimer deadline) {
    QEventLoop loop;
    bool finished = false;
    std::exception_ptr failure;
    // Exceptions must not cross Qt's event loop: keep the first and rethrow after it.
    const auto check = [&] {
        // Signals can still arrive after the wait is settled; done() must not run again then.
        if (finished) {
            return;
        }
        try {
            finished = done();
        } catch (...) {
            failure = std::current_exception();
            finished = true;
        }
        if (finished) {
            loop.quit();
        }
    };
    QObject::connect(&socket, &QAbstractSocket::readyRead, &loop, check);
    QObject::connect(&socket, &QAbstractSocket::stateChanged, &loop, check);
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop, check);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);

    // The condition may hold already, and a quit() before exec() would be lost, so the loop starts
    // only if this leaves it unfinished.
    check();
    if (!finished) {
        timer.start(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return finished;
}

} // namespace datasnap::detail
