#pragma once
// Lays out the aligned controls of one container (the rule is in control.h).
#include "vcl/control.h"

#include <vector>

namespace vcl {

void AlignControls(const QRect& client, const std::vector<TControl*>& controls);

} // namespace vcl
