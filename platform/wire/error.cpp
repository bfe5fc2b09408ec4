/*
 * Stores the message as UTF-8, the form what() returns.
 */
#include "wire/error.h"

namespace ds {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}

} // namespace ds
