#pragma once
// The host's general data module as modules see it: the names of the Qt SQL connections
// that hold the desk's local database. The host opens the database and registers the
// names; query components bind to them by name, so a module never opens a database itself.
#include <QString>

namespace velmora {

struct DataModuleGeral {
    QString adcGeral;
};

void SetDtmDBGeral(const DataModuleGeral& module);
const DataModuleGeral& dtmDBGeral();

} // namespace velmora
