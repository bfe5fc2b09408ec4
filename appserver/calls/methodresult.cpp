#include "calls/methodresult.h"

namespace appserver::calls {

wire::Variant success(const wire::Variant& payload) {
    return wire::Variant::Array(0, {wire::Variant(0), wire::Variant(QString()), payload});
}

wire::Variant refusal(const QString& message) {
    return wire::Variant::Array(0, {wire::Variant(1), wire::Variant(message), wire::Variant()});
}

} // namespace appserver::calls
