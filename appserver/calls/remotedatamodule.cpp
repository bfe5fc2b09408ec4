#include "calls/remotedatamodule.h"

namespace appserver::calls {

CallRefused::CallRefused(const char* errorClass, const QString& message)
    : std::runtime_error(message.toStdString()), errorClass_(QString::fromLatin1(errorClass)) {}

} // namespace appserver::calls
