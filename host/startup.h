#pragma once
// What mac-host does once its settings are known: prepare the local database and leave,
// or run the main window.
#include "host/settings.h"

namespace host {

class ScreenModules;

// Creates the missing local tables; reports on stdout or stderr. The exit code.
int initLocalDatabase(const HostSettings& settings);

// Reads the module folder into modules, telling each module left out on stderr. Raises
// Error when the screen asked for (--open) is not among those found.
void findScreens(const HostSettings& settings, ScreenModules& modules);

// Opens the local database (a failure is told to the operator, the host still starts),
// hands the environment to _velmora, shows the main window with the screens findScreens
// found (the modules left out are told to the operator), opens the screen asked for and
// runs the event loop. The exit code.
int runHost(const HostSettings& settings, ScreenModules& modules);

} // namespace host
