#pragma once
// The busy animation shown over the main form while the application server works.
// Shows nest: a show while one is showing only counts, and the indicator goes away with
// the last matching hide. A hide with nothing showing does nothing, so failure paths may
// hide unconditionally. The indicator moves on a timer, which keeps running while a
// synchronous call waits (the call's wait loop serves timers but no user input).
class QWidget;

namespace velmora {

// kind 6: a search or a load; kind 1: an update on the server.
void ActiveShowAvi(QWidget* form, int kind);
void DeactiveShowAvi();

// How many shows are pending, which tests observe.
int BusyDepth();

} // namespace velmora
