#pragma once
// MAC.rdmCacheLocal: what a desk reads to refresh its local copy of the master data.
//
//   GetTabelaLocal(tableName)  the rows of FILIAL, COMPANHIA or CIAFILI (common/localtables.h);
//       any other name is refused
//
// Returns the array of methodresult.h; no argument is taken by reference.
#include "calls/remotedatamodule.h"

#include <QSqlDatabase>
#include <QStringList>

namespace appserver::modules::detail {

class CacheModule : public calls::RemoteDataModule {
public:
    explicit CacheModule(QSqlDatabase database);

    wire::Variant invoke(const QString& method, QList<wire::Variant>& arguments,
                         const QList<int>& byRef) override;
    bool offers(const QString& method) const override;
    bool readsOnly(const QString& method) const override { return offers(method); }
    // The names offers() takes.
    static QStringList methodNames();

private:
    QSqlDatabase database_;
};

} // namespace appserver::modules::detail
