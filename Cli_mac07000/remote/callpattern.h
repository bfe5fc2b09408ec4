#pragma once
// The one way every remote call of the screen runs: the busy animation shown with the call
// site's kind, the block (arguments, invoke, result check, assignment, in-block steps), the
// animation hidden. On any failure the animation is hidden, the call site's added step
// runs, and the failure goes on to the caller. A block that sets off another call (a
// flights packet whose first row fetches its breakdown) simply nests a second bracket.
#include <functional>

namespace remote {

// Busy animation kinds.
constexpr int BusySearch = 6;
constexpr int BusyUpdate = 1;

void RunCall(int busyKind, const std::function<void()>& block,
             const std::function<void()>& onFailure = {});

} // namespace remote
