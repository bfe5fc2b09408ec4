/*
 * Passes the message on to OperatorError and adds no state.
 */
#include "wire/error.h"

namespace wire {

Error::Error(const QString& message) : OperatorError(message) {}

} // namespace wire
