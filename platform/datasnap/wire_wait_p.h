#pragma once
// Waiting for a socket without a second thread and without freezing the window: a local
// event loop that keeps painting and timers (the busy animation) going but holds user
// input back until the wait ends, so the operator cannot start another action meanwhile.
#include <QAbstractSocket>
#include <QDeadlineTimer>

#include <functional>

namespace datasnap::detail {

// Serves events until done() returns true or the deadline passes; false on the deadline.
// done() runs at once and again whenever the socket has news; an exception from it ends
// the wait and passes to the caller.
bool WaitForSocket(QAbstractSocket& socket, const std::function<bool()>& done,
                   QDeadlineTimer deadline);

} // namespace datasnap::detail
