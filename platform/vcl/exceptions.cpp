/*
 * Builds the operator-facing exceptions; the base class copies the message before it is moved.
 */
#include "vcl/exceptions.h"

namespace vcl {

Exception::Exception(QString message) : OperatorError(message), message_(std::move(message)) {}

EAbort::EAbort() : Exception(QStringLiteral("Operação abortada")) {}

void Abort() {
    throw EAbort();
}

} // namespace vcl
