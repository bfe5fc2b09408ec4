/*
 * Implements the exceptions, holding the message both as QString and as UTF-8.
 */
#include "vcl/exceptions.h"

namespace vcl {

// utf8_ reads the member, since the parameter has been moved from; message_ must stay declared
// first.
Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

const char* Exception::what() const noexcept {
    return utf8_.constData();
}

EAbort::EAbort() : Exception(QStringLiteral("Operação abortada")) {}

void Abort() {
    throw EAbort();
}

} // namespace vcl
