/*
 * Runs a block between showing and hiding the busy animation; an exception on the way also hides
 * it, runs the optional failure step and goes on to the caller.
 */
#include "Cli_mac07000/remote/callpattern.h"

#include "vcl/application.h"
#include "velmora/busyanimation.h"

namespace remote {

void RunCall(int busyKind, const std::function<void()>& block,
             const std::function<void()>& onFailure) {
    try {
        velmora::ActiveShowAvi(vcl::Application()->MainForm(), busyKind);
        block();
        velmora::DeactiveShowAvi();
    } catch (...) {
        velmora::DeactiveShowAvi();
        if (onFailure) {
            onFailure();
        }
        throw;
    }
}

} // namespace remote
