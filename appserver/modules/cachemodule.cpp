/*
 * Answers a desk's request for one table of its local cache by reading that table's rows into a
 * packet. A call enters through invoke, which checks the method name, the by-reference list and
 * the argument count before it looks the requested table up. The query comes from the entry found
 * there, not from the desk's text.
 */
#include "modules/cachemodule.h"

#include "calls/methodarguments.h"
#include "calls/methodresult.h"
#include "storage/boundquery.h"

#include "common/localtables.h"
#include "contract/localcache.h"
#include "wire/wire_error.h"

namespace appserver::modules::detail {

using calls::CallRefused;
using calls::refusal;
using calls::requireByRef;
using calls::requireCount;
using calls::stringArgument;
using calls::success;
using storage::runBound;

namespace {

const QString getTabelaLocal = QLatin1String(contract::localcache::TableMethod);

// NULL becomes a default-constructed Variant rather than an empty text, so the two stay distinct;
// other values travel as text whatever their SQL type.
wire::Variant cell(const QVariant& value) {
    return value.isNull() ? wire::Variant() : wire::Variant(value.toString());
}

wire::DataPacket rowsOf(QSqlDatabase& database, const common::LocalTable& table) {
    wire::DataPacket packet;
    packet.fields = table.fields();
    QSqlQuery rows =
        runBound(database, QStringLiteral("ler %1").arg(table.name), table.select(), {});
    while (rows.next()) {
        wire::PacketRow row;
        // Cells are read by position, so the select must return its columns in the order of
        // table.columns.
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            row.values.append(cell(rows.value(int(c))));
        }
        packet.rows.append(std::move(row));
    }
    return packet;
}

} // namespace

CacheModule::CacheModule(QSqlDatabase database) : database_(std::move(database)) {}

QStringList CacheModule::methodNames() {
    return {getTabelaLocal};
}

bool CacheModule::offers(const QString& method) const {
    return method == getTabelaLocal;
}

wire::Variant CacheModule::invoke(const QString& method, QList<wire::Variant>& arguments,
                                  const QList<int>& byRef) {
    if (!offers(method)) {
        throw CallRefused(wire::ErrorClass::UnknownMethod,
                          QStringLiteral("O método %1 não existe em %2.")
                              .arg(method, QLatin1String(contract::localcache::ModuleName)));
    }
    requireByRef(method, byRef);
    requireCount(method, arguments, {contract::localcache::TableMethodArguments});
    const common::LocalTable* table = common::findLocalTable(stringArgument(method, arguments, 0));
    // An unknown table is answered with an ordinary refusal, while an unknown method throws
    // CallRefused.
    if (!table) {
        return refusal(QStringLiteral("A tabela pedida não faz parte do cache local."));
    }
    return success(rowsOf(database_, *table));
}

} // namespace appserver::modules::detail
