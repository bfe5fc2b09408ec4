#include "packages/error.h"

namespace packages {

Error::Error(const QString& message) : OperatorError(message) {}

} // namespace packages
