#pragma once
// The screens found in the module folder and the modules the host has loaded. Each module
// is loaded on its first use and stays loaded until the host ends: the forms a module
// creates belong to the application object and run the module's code until they are
// destroyed, so the module must outlive them.
#include "host/screencatalog.h"
#include "packages/loader.h"

#include <QString>

#include <map>
#include <memory>

namespace host {

class ScreenModules {
public:
    // Reads the folder's descriptions (screencatalog.h); its screens replace those found
    // before, while modules already loaded stay loaded.
    void Scan(const QString& folder) { catalog_ = readScreenCatalog(folder); }
    const ScreenCatalog& Catalog() const { return catalog_; }

    // Loads the screen's module unless it is loaded, then calls its IniProc. Raises
    // packages::Error when the module cannot be loaded or has no IniProc, and passes on what
    // IniProc raises; a module that failed to load is tried again next time.
    void Open(const ScreenEntry& screen);

private:
    ScreenCatalog catalog_;
    std::map<QString, std::unique_ptr<packages::Package>> loaded_; // by module path
};

} // namespace host
