#pragma once
// The busy animation shown over the main form while the application server works.
// Shows nest: a show while one is showing only counts, and the indicator goes away with
// the last matching hide. A hide with nothing showing does nothing, so failure paths may
// hide unconditionally. The indicator appears once events are served while it is due (a
// synchronous call's wait loop serves timers and painting but no user input), so a call
// answered before the desk waits on its event loop shows nothing; it moves on a timer.
#include <QString>

class QWidget;

namespace velmora {

// kind 6: a search or a load; kind 1: an update on the server.
void ActiveShowAvi(QWidget* form, int kind);
void DeactiveShowAvi();

// What tests and the host can observe: how many shows are pending, and the text shown.
int BusyDepth();
QString BusyText();

} // namespace velmora
