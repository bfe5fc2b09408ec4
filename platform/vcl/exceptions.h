#pragma once
// The exceptions handlers raise. Exception carries a Portuguese message for the operator,
// an operator-facing error (what() is the message in UTF-8); EAbort is the silent abort: it
// ends the running handler and nothing is shown for it, so whoever shows errors lets it
// through first.
#include "vcl/export.h"

#include "portuguese/operatorerror.h"

#include <QString>

namespace vcl {

class VCL_EXPORT Exception : public portuguese::OperatorError {
public:
    explicit Exception(QString message);
    const QString& Message() const { return message_; }

private:
    QString message_;
};

class VCL_EXPORT EAbort : public Exception {
public:
    EAbort();
};

// Raises EAbort.
[[noreturn]] VCL_EXPORT void Abort();

} // namespace vcl
