#pragma once
// The signals an administrator sends the server. SIGTERM and SIGINT end the event loop
// (serving then drains its calls, appserver.h); SIGHUP runs the reloads (reloads.h) and
// the server goes on. The handler only writes the signal's number to a socket pair; the
// event loop reads it and acts there.
#include <QCoreApplication>

#include <functional>

namespace appserver::administration {

// Throws std::runtime_error when the socket pair cannot be made.
void handleServerSignals(QCoreApplication& application, std::function<void()> reload);
// The signal that ended the event loop ("SIGTERM", "SIGINT"); empty while none has.
QString stopSignalName();

} // namespace appserver::administration
