/*
 * Creates the desk's tables where needed, empties them and copies the server's rows into them,
 * table by table. The definitions in common::localTables() supply the SQL for each step, and one
 * transaction on the local database covers them all.
 */
#include "administration/localexport.h"

#include "storage/boundquery.h"
#include "storage/transaction.h"

#include "common/localtables.h"

#include <iterator>

namespace appserver::administration {

using storage::BoundStatement;
using storage::runBound;
using storage::runPlain;
using storage::Transaction;

namespace {

using common::LocalTable;

QString stepFor(const LocalTable& table) {
    return QStringLiteral("exportar %1").arg(table.name);
}

int copyRows(QSqlDatabase& server, QSqlDatabase& local, const LocalTable& table) {
    BoundStatement insert(local, stepFor(table), table.insert());
    QSqlQuery rows = runBound(server, stepFor(table), table.select(), {});
    int count = 0;
    while (rows.next()) {
        QVariantList values;
        // Values are passed by position, so select() and insert() must name the columns in the
        // same order.
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            values.append(rows.value(int(c)));
        }
        insert.run(values);
        ++count;
    }
    return count;
}

} // namespace

ExportSummary exportLocal(QSqlDatabase& server, QSqlDatabase& local) {
    const QList<LocalTable>& tables = common::localTables();
    Transaction transaction(local);
    // Creation comes before clearing, since deleting from a missing table would fail.
    for (const LocalTable& table : tables) {
        runPlain(local, stepFor(table), table.create());
    }
    // Links go first and come back last, so a local schema with foreign keys accepts it.
    for (auto t = std::rbegin(tables); t != std::rend(tables); ++t) {
        runBound(local, stepFor(*t), t->clear(), {});
    }
    ExportSummary summary;
    // The indexes rely on localTables() listing branches, companies and links in that order.
    summary.branches = copyRows(server, local, tables[0]);
    summary.companies = copyRows(server, local, tables[1]);
    summary.links = copyRows(server, local, tables[2]);
    transaction.commit();
    return summary;
}

} // namespace appserver::administration
