#pragma once
// The one exception type of the data layer. Its what() is a UTF-8 Portuguese text meant
// to be shown to the operator as it is.
#include "wire/export.h"

#include <QString>

#include <stdexcept>

namespace ds {

class WIRE_EXPORT Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
};

} // namespace ds
