#include "emptymodule.h"

#include "calls/methodresult.h"

#include "wire/wire_error.h"

namespace bench {

namespace {

class EmptyModule : public appserver::RemoteDataModule {
public:
    ds::Variant invoke(const QString& method, QList<ds::Variant>&, const QList<int>&) override {
        if (!offers(method)) {
            throw appserver::CallRefused(ds::ErrorClass::UnknownMethod, method);
        }
        return appserver::success();
    }
    bool offers(const QString& method) const override { return method == kEmptyMethod; }
};

} // namespace

appserver::ModuleRegistry benchModules() {
    appserver::ModuleRegistry registry = appserver::standardModules();
    registry.add(kEmptyModule,
                 [](const appserver::ModuleContext&) { return std::make_unique<EmptyModule>(); });
    return registry;
}

} // namespace bench
