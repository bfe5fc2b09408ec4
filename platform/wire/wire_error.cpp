/*
 * Hands the message to Error and keeps the class beside it.
 */
#include "wire/wire_error.h"

namespace wire {

WireError::WireError(const QString& errorClass, const QString& message)
    : Error(message), errorClass_(errorClass) {}

} // namespace wire
