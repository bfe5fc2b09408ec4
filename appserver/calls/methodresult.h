#pragma once
// The value every method of the cancellation screen's module returns: an array
// [status, message, payload]. Status 0 is success, with a data packet or null as
// payload; status 1 a refusal whose Portuguese message the operator reads.
#include "wire/variant.h"

namespace appserver::calls {

wire::Variant success(const wire::Variant& payload = {});
wire::Variant refusal(const QString& message);

} // namespace appserver::calls
