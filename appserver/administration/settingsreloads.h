#pragma once
// The reloads of what the settings read from files an administrator rotates: the access
// token file, the TLS certificate and key (with the desks' authority), and the desk list. What came
// from the environment or the command line stays as it was.
#include "administration/reloads.h"
#include "administration/serversettings.h"

namespace appserver::administration {

void addSettingsReloads(Reloads& reloads, const ServerSettings& settings);

} // namespace appserver::administration
