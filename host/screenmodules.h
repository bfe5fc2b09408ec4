#pragma once
// The screen modules the host has loaded. Each is loaded on its first use and stays loaded
// until the host ends: the forms a module creates belong to the application object and
// run the module's code until they are destroyed, so the module must outlive them.
#include "host/screens.h"
#include "packages/loader.h"

#include <QString>

#include <map>
#include <memory>

namespace host {

class ScreenModules {
public:
    void SetFolder(const QString& folder) { folder_ = folder; }
    const QString& Folder() const { return folder_; }

    // Loads the screen's module unless it is loaded, then calls its IniProc. Raises
    // pkg::Error when the module cannot be loaded or has no IniProc, and passes on what
    // IniProc raises; a module that failed to load is tried again next time.
    void Open(const ScreenEntry& screen);

private:
    QString folder_;
    std::map<QString, std::unique_ptr<pkg::Package>> loaded_;
};

} // namespace host
