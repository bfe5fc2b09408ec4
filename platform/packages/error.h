#pragma once
// The loader's one exception type, an operator-facing error: its what() is a UTF-8
// Portuguese text that names the module file and what the dynamic linker said, meant to be
// shown to the operator as it is.
#include "packages/packageinfo.h"

#include "portuguese/operatorerror.h"

namespace packages {

class PKG_EXPORT Error : public portuguese::OperatorError {
public:
    explicit Error(const QString& message);
};

} // namespace packages
