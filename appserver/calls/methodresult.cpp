#include "calls/methodresult.h"

namespace appserver::calls {

ds::Variant success(const ds::Variant& payload) {
    return ds::Variant::Array(0, {ds::Variant(0), ds::Variant(QString()), payload});
}

ds::Variant refusal(const QString& message) {
    return ds::Variant::Array(0, {ds::Variant(1), ds::Variant(message), ds::Variant()});
}

} // namespace appserver::calls
