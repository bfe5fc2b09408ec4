/*
 * Loads a screen's module on its first use and runs its entry point on each call.
 */
#include "host/screenmodules.h"

namespace host {

void ScreenModules::Open(const ScreenEntry& screen) {
    // A load that raises leaves a null entry, which the test below treats as not loaded.
    std::unique_ptr<packages::Package>& module = loaded_[screen.modulePath];
    if (!module) {
        module = packages::Package::Load(screen.modulePath);
    }
    module->Function<void()>("IniProc")();
}

} // namespace host
