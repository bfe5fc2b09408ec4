#pragma once
// The root of every error whose text is for a person: an operator at the desk or an
// administrator of the server, told what to fix (a setting, a file, a database, a module,
// an answer of the server). Its what() is that text, UTF-8 Portuguese, to be shown as it
// is. Each library's own error derives from it (wire::Error, packages::Error, vcl::Exception), so
// whoever means "any error to tell a person" catches OperatorError; a program's main()
// exits with kBadUsage for a bad setting. Header only (target portuguese_error), so every
// library may derive from it without linking the rest of this one.
#include <QString>

#include <stdexcept>

namespace portuguese {

class OperatorError : public std::runtime_error {
public:
    explicit OperatorError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace portuguese
