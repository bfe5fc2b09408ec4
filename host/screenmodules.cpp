#include "host/screenmodules.h"

#include <QDir>

namespace host {

void ScreenModules::Open(const ScreenEntry& screen) {
    std::unique_ptr<pkg::Package>& module = loaded_[screen.code];
    if (!module) {
        module = pkg::Package::Load(QDir(folder_).filePath(screen.moduleFile));
    }
    module->Function<void()>("IniProc")();
}

} // namespace host
