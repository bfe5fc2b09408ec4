#include "wire/error.h"

namespace ds {

Error::Error(const QString& message) : OperatorError(message) {}

} // namespace ds
