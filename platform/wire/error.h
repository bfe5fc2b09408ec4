#pragma once
// The one exception type of the data layer, an operator-facing error: its what() is a
// UTF-8 Portuguese text meant to be shown to the operator as it is.
#include "wire/export.h"

#include "portuguese/operatorerror.h"

namespace wire {

class WIRE_EXPORT Error : public portuguese::OperatorError {
public:
    explicit Error(const QString& message);
};

} // namespace wire
