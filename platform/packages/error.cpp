/*
 * Stores the message as UTF-8 bytes, which what() then returns.
 */
#include "packages/error.h"

namespace pkg {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}

} // namespace pkg
