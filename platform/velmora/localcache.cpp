/*
 * Maps cache names to refresh callbacks and runs the ones a request names, in the request's order.
 */
#include "velmora/localcache.h"

#include "vcl/exceptions.h"

#include <map>

namespace velmora {

namespace {
std::map<QString, std::function<void()>>& caches() {
    static std::map<QString, std::function<void()>> registered;
    return registered;
}
} // namespace

void RegisterLocalCache(const QString& name, std::function<void()> refresh) {
    // Registering a name again replaces its earlier refresher.
    caches()[name] = std::move(refresh);
}

void UnregisterLocalCache(const QString& name) {
    caches().erase(name);
}

void AtualizaLocalCache(const wire::Variant& names) {
    for (const wire::Variant& element : names.arrayElements()) {
        const QString name = element.toString();
        if (name.isEmpty()) {
            for (const auto& [cache, refresh] : caches()) {
                refresh();
            }
            continue;
        }
        const auto found = caches().find(name);
        // Names before an unknown one have already been refreshed when this throws: with only A
        // registered, the list A, X refreshes A and then fails.
        if (found == caches().end()) {
            throw vcl::Exception(QStringLiteral("Cache local '%1' desconhecido.").arg(name));
        }
        found->second();
    }
}

} // namespace velmora
