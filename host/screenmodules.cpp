/*
 * Loads a screen's module on first use and calls its entry function at every opening.
 */
#include "host/screenmodules.h"

namespace host {

void ScreenModules::Open(const ScreenEntry& screen) {
    // The lookup inserts a null slot, which stays null if Load() throws.
    std::unique_ptr<pkg::Package>& module = loaded_[screen.modulePath];
    if (!module) {
        module = pkg::Package::Load(screen.modulePath);
    }
    module->Function<void()>("IniProc")();
}

} // namespace host
