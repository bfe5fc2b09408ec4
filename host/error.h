#pragma once
// The host's one exception type for its settings and its local database: the programs'
// OperatorError, whose what() is shown to the operator as it is.
#include "portuguese/operatorerror.h"

namespace host {

using Error = portuguese::OperatorError;

} // namespace host
