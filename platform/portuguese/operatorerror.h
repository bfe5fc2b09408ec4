#pragma once
// The one way both programs report what an operator or administrator must fix (a setting,
// a file, a database): raise an OperatorError whose what() is the message to show as it
// is, UTF-8 Portuguese. Whoever catches it shows it; a program's main() exits with
// kBadUsage for a bad setting.
#include <QString>

#include <stdexcept>

namespace portuguese {

class OperatorError : public std::runtime_error {
public:
    explicit OperatorError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace portuguese
