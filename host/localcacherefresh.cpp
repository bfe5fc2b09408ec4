/*
 * Replaces the desk's copy of the shared tables with the server's rows. fetchAll reads each table
 * over a connection of its own and turns the packets into bindable values; replaceAll then clears
 * and refills the local tables in one transaction. The two halves are paired by position in
 * common::localTables(), so both must walk that same list. LocalCacheRegistration makes the
 * refresh callable through velmora under the cache's name.
 */
#include "host/localcacherefresh.h"

#include "host/dtmdbgeral.h"
#include "host/error.h"

#include "common/localtables.h"
#include "contract/localcache.h"
#include "datasnap/socketconnection.h"
#include "velmora/environment.h"
#include "velmora/localcache.h"
#include "velmora/services.h"
#include "wire/datapacket.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <exception>

namespace host {

namespace {

using common::LocalTable;

const QString cacheModule = QLatin1String(contract::localcache::ModuleName);
const QString tableMethod = QLatin1String(contract::localcache::TableMethod);

Error failure(const QString& reason) {
    return Error(QStringLiteral("Não foi possível atualizar o cache local: %1").arg(reason));
}

// The rows of one table as the values its insert binds, in the insert's column order.
QList<QVariantList> rowsOf(const LocalTable& table, const wire::DataPacket& packet) {
    // Resolved once per table, since the packet may order its fields differently from the insert.
    // If the insert wants A, B and the packet holds B, A, this becomes 1, 0. A missing field
    // raises even when the packet has no rows.
    QList<qsizetype> positions;
    for (const common::LocalColumn& column : table.columns) {
        const int position = packet.indexOf(column.name);
        if (position < 0) {
            throw wire::Error(
                QStringLiteral("a tabela %1 chegou sem o campo %2.").arg(table.name, column.name));
        }
        positions.append(position);
    }
    QList<QVariantList> rows;
    for (const wire::PacketRow& row : packet.rows) {
        QVariantList values;
        for (const qsizetype position : positions) {
            const wire::Variant& cell = row.values.at(position);
            // A null cell is bound as NULL and not as an empty string; other values are bound as
            // text and left to the database to convert to the column's type.
            values.append(cell.isNull() ? QVariant() : QVariant(cell.toString()));
        }
        rows.append(values);
    }
    return rows;
}

// Every table's rows, read before anything local changes.
QList<QList<QVariantList>> fetchAll() {
    const velmora::Environment& environment = velmora::CurrentEnvironment();
    // Local to this function, so it is destroyed on return and also when an exception leaves it.
    datasnap::TSocketConnection connection;
    connection.SetHost(environment.serverHost);
    connection.SetPort(environment.serverPort);
    connection.SetServerName(cacheModule);
    QList<QList<QVariantList>> fetched;
    try {
        for (const LocalTable& table : common::localTables()) {
            const wire::Variant payload = velmora::CheckResultServ(
                connection.AppServer().Call(tableMethod, {table.name}), false, 0);
            fetched.append(rowsOf(table, payload.toPacket()));
        }
    } catch (const portuguese::OperatorError& e) {
        // Gives errors from the connection or the server the same opening words as the local ones.
        throw failure(QString::fromUtf8(e.what()));
    }
    return fetched;
}

// Prepares the statement once and runs it with each row's values.
void runEach(QSqlDatabase& database, const QString& statement, const QList<QVariantList>& rows) {
    QSqlQuery query(database);
    if (!query.prepare(statement)) {
        throw failure(query.lastError().text());
    }
    for (const QVariantList& values : rows) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            // Binds by position from 0, so a row must hold its values in the order of the
            // statement's placeholders.
            query.bindValue(int(i), values[i]);
        }
        if (!query.exec()) {
            throw failure(query.lastError().text());
        }
    }
}

void replaceAll(QSqlDatabase& database, const QList<QList<QVariantList>>& fetched) {
    const QList<LocalTable>& tables = common::localTables();
    if (!database.transaction()) {
        throw failure(database.lastError().text());
    }
    try {
        for (auto t = tables.crbegin(); t != tables.crend(); ++t) {
            // Links first, so a local schema with foreign keys accepts it.
            runEach(database, t->clear(), {{}});
        }
        // Forward order, the reverse of the clearing above, puts the referenced rows in before the
        // links that point to them.
        for (qsizetype t = 0; t < tables.size(); ++t) {
            runEach(database, tables.at(t).insert(), fetched.at(t));
        }
        if (!database.commit()) {
            throw failure(database.lastError().text());
        }
    } catch (const Error&) {
        // Reached for a failed clear, insert or commit alike, as each raises host::Error through
        // failure(); the rollback brings the old rows back.
        database.rollback();
        throw;
    }
}

} // namespace

void refreshLocalTables(QSqlDatabase database) {
    // Checked before anything is asked of the server, so a closed database costs no network call.
    if (!database.isOpen()) {
        throw failure(QStringLiteral("o banco de dados local não está aberto."));
    }
    // fetchAll has to return before replaceAll is entered, so no local transaction stays open
    // while waiting for the server.
    replaceAll(database, fetchAll());
}

LocalCacheRegistration::LocalCacheRegistration(const TdtmDBGeral& dataModule) {
    // The callback keeps a reference, so the data module must outlive this registration. The
    // connection is looked up at each refresh, which means a database reopened in the meantime is
    // the one refreshed.
    velmora::RegisterLocalCache(QLatin1String(kLocalTablesCache),
                                [&dataModule] { refreshLocalTables(dataModule.Database()); });
}

LocalCacheRegistration::~LocalCacheRegistration() {
    velmora::UnregisterLocalCache(QLatin1String(kLocalTablesCache));
}

} // namespace host
