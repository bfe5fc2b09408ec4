#pragma once
// The host's one exception type for its settings and its local database. Its what() is a
// UTF-8 Portuguese text meant to be shown to the operator as it is.
#include <QString>

#include <stdexcept>

namespace host {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace host
