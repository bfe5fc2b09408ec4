/*
 * Replaces the rows of three local tables with those read from the server's database, in one local
 * transaction. A table of fixed SQL texts drives every step: create what is missing, clear, then
 * select from the server and insert row by row. The summary returned holds the rows copied per
 * table.
 */
#include "localexport.h"

#include "boundquery.h"
#include "transaction.h"

#include <iterator>

namespace appserver {

namespace {

struct Table {
    const char* name;
    const char* create;
    const char* select;
    const char* clear;
    const char* insert;
    // Has to equal both the columns that select gives and the placeholders in insert, since
    // copyRows reads this many values and binds them by position.
    int columns;
};

// The order matters twice: exportLocal clears the tables from last to first, and it picks them by
// index for the summary, so a table added here also needs its own copyRows call there.
const Table tables[] = {
    {"FILIAL",
     "CREATE TABLE IF NOT EXISTS FILIAL (CDFILIAL VARCHAR(4) NOT NULL PRIMARY KEY,"
     " NMFILIAL VARCHAR(30) NOT NULL)",
     "SELECT CDFILIAL, NMFILIAL FROM FILIAL ORDER BY CDFILIAL", "DELETE FROM FILIAL",
     "INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES (?, ?)", 2},
    {"COMPANHIA",
     "CREATE TABLE IF NOT EXISTS COMPANHIA (CDCIA VARCHAR(4) NOT NULL PRIMARY KEY,"
     " SGCIA VARCHAR(5) NOT NULL, NMCIA VARCHAR(50) NOT NULL)",
     "SELECT CDCIA, SGCIA, NMCIA FROM COMPANHIA ORDER BY CDCIA", "DELETE FROM COMPANHIA",
     "INSERT INTO COMPANHIA (CDCIA, SGCIA, NMCIA) VALUES (?, ?, ?)", 3},
    {"CIAFILI",
     "CREATE TABLE IF NOT EXISTS CIAFILI (CDCIA VARCHAR(4) NOT NULL,"
     " CDFILIAL VARCHAR(4) NOT NULL, PRIMARY KEY (CDCIA, CDFILIAL))",
     "SELECT CDCIA, CDFILIAL FROM CIAFILI ORDER BY CDCIA, CDFILIAL", "DELETE FROM CIAFILI",
     "INSERT INTO CIAFILI (CDCIA, CDFILIAL) VALUES (?, ?)", 2},
};

QString stepFor(const Table& table) {
    return QStringLiteral("exportar %1").arg(QLatin1String(table.name));
}

int copyRows(QSqlDatabase& server, QSqlDatabase& local, const Table& table) {
    // The insert is set up once, outside the loop, and run again with each row's values.
    BoundStatement insert(local, stepFor(table), QLatin1String(table.insert));
    QSqlQuery rows = runBound(server, stepFor(table), QLatin1String(table.select), {});
    int count = 0;
    while (rows.next()) {
        QVariantList values;
        for (int c = 0; c < table.columns; ++c) {
            values.append(rows.value(c));
        }
        insert.run(values);
        ++count;
    }
    return count;
}

} // namespace

ExportSummary exportLocal(QSqlDatabase& server, QSqlDatabase& local) {
    Transaction transaction(local);
    for (const Table& table : tables) {
        runPlain(local, stepFor(table), QLatin1String(table.create));
    }
    // Links go first and come back last, so a local schema with foreign keys accepts it.
    for (auto t = std::rbegin(tables); t != std::rend(tables); ++t) {
        runBound(local, stepFor(*t), QLatin1String(t->clear), {});
    }
    ExportSummary summary;
    summary.branches = copyRows(server, local, tables[0]);
    summary.companies = copyRows(server, local, tables[1]);
    summary.links = copyRows(server, local, tables[2]);
    // Reached only when all three copies have succeeded; an exception from any step skips it, so
    // the new rows are never committed in part.
    transaction.commit();
    return summary;
}

} // namespace appserver
