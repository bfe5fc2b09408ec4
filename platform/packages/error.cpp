#include "packages/error.h"

namespace pkg {

Error::Error(const QString& message) : OperatorError(message) {}

} // namespace pkg
