#pragma once
// Turns SIGTERM and SIGINT into a clean quit of the event loop: the signal handler only
// writes a byte to a pipe, and the loop quits when it reads it.
#include <QCoreApplication>

namespace appserver {

// Throws std::runtime_error when the pipe cannot be made.
void quitOnTerminationSignals(QCoreApplication& application);

} // namespace appserver
