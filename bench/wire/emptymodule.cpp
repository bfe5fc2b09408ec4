/*
 * Adds to the standard modules one whose call only compares the method name and returns a success
 * result, touching no storage.
 */
#include "emptymodule.h"

#include "calls/methodresult.h"

#include "wire/wire_error.h"

namespace bench {

namespace {

class EmptyModule : public appserver::calls::RemoteDataModule {
public:
    wire::Variant invoke(const QString& method, QList<wire::Variant>&, const QList<int>&) override {
        // Any name but the one offered is refused instead of answered with success, so a mistyped
        // call cannot pass for a measurement.
        if (!offers(method)) {
            throw appserver::calls::CallRefused(wire::ErrorClass::UnknownMethod, method);
        }
        return appserver::calls::success();
    }
    bool offers(const QString& method) const override { return method == kEmptyMethod; }
};

} // namespace

appserver::modules::ModuleRegistry benchModules() {
    appserver::modules::ModuleRegistry registry = appserver::modules::standardModules();
    registry.add(kEmptyModule, [](const appserver::modules::ModuleContext&) {
        return std::make_unique<EmptyModule>();
    });
    return registry;
}

} // namespace bench
