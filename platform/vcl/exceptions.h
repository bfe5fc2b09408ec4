#pragma once
// The exceptions handlers raise. Exception carries a Portuguese message for the operator;
// EAbort is the silent abort: it ends the running handler and nothing is shown for it.
#include "vcl/export.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace vcl {

class VCL_EXPORT Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& Message() const { return message_; }
    // The message in UTF-8.
    const char* what() const noexcept override;

private:
    QString message_;
    QByteArray utf8_;
};

class VCL_EXPORT EAbort : public Exception {
public:
    EAbort();
};

// Raises EAbort.
[[noreturn]] VCL_EXPORT void Abort();

} // namespace vcl
