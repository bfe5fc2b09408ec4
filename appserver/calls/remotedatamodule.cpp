#include "calls/remotedatamodule.h"

namespace appserver {

CallRefused::CallRefused(const char* errorClass, const QString& message)
    : std::runtime_error(message.toStdString()), errorClass_(QString::fromLatin1(errorClass)) {}

} // namespace appserver
