/*
 * Keeps a factory for each module name and one merged list of method names, and builds a new
 * module whenever a caller asks for one. standardModules fills the registry; create looks up the
 * name and runs its factory with the caller's context, which is where the module's database
 * connection comes from. Both containers are used without a lock, so adding has to be finished
 * before threads share the registry.
 */
#include "modules/moduleregistry.h"

#include "modules/cachemodule.h"
#include "modules/canprogservmodule.h"

#include "contract/canprogserv.h"
#include "contract/localcache.h"

namespace appserver::modules {

using calls::RemoteDataModule;
using detail::CacheModule;
using detail::CanProgServModule;

void ModuleRegistry::add(const QString& name, ModuleFactory factory, const QStringList& methods) {
    // A second add under the same name replaces the factory, while method names gathered earlier
    // stay listed.
    factories_.insert(name, std::move(factory));
    for (const QString& method : methods) {
        if (!methods_.contains(method)) {
            methods_.append(method);
        }
    }
}

std::unique_ptr<RemoteDataModule> ModuleRegistry::create(const QString& name,
                                                         const ModuleContext& context) const {
    const auto found = factories_.constFind(name);
    if (found == factories_.constEnd()) {
        return nullptr;
    }
    return (*found)(context);
}

ModuleRegistry standardModules() {
    ModuleRegistry registry;
    registry.add(
        QLatin1String(contract::ModuleName),
        [](const ModuleContext& context) {
            return std::make_unique<CanProgServModule>(context.database, context.formats,
                                                       context.desk, context.deskGone);
        },
        CanProgServModule::methodNames());
    registry.add(
        QLatin1String(contract::localcache::ModuleName),
        [](const ModuleContext& context) {
            return std::make_unique<CacheModule>(context.database);
        },
        CacheModule::methodNames());
    return registry;
}

} // namespace appserver::modules
