#pragma once
// The remote data modules this server offers, by the name a hello gives. Read-only once
// serving starts, so every worker thread may create from it.
#include "calls/remotedatamodule.h"
#include "modules/takeofftext.h"
#include "storage/audittrail.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <memory>

namespace appserver::modules {

// What a new instance gets: its thread's database connection, its desk's formats and who
// and where the desk is.
struct ModuleContext {
    QSqlDatabase database;
    DeskFormats formats;
    storage::DeskOrigin desk;
    // Whether the desk's connection has gone (sessionprotocol.h); null: never asked.
    std::function<bool()> deskGone;
};

using ModuleFactory = std::function<std::unique_ptr<calls::RemoteDataModule>(const ModuleContext&)>;

class ModuleRegistry {
public:
    // methods: the names the module offers, for the metrics to show from the start.
    void add(const QString& name, ModuleFactory factory, const QStringList& methods = {});
    // Every module's method names, once each.
    QStringList methodNames() const { return methods_; }
    // nullptr when no module has that name.
    std::unique_ptr<calls::RemoteDataModule> create(const QString& name,
                                                    const ModuleContext& context) const;

private:
    QHash<QString, ModuleFactory> factories_;
    QStringList methods_;
};

// The registry with every module of this server.
ModuleRegistry standardModules();

} // namespace appserver::modules
