/*
 * Keeps the SQL and the packet fields of three tables as constant data, built on the first call of
 * localTables() and kept until the program ends. findLocalTable() searches that same list, so the
 * pointers it returns stay valid and are not the caller's to delete.
 */
#include "localtables.h"

namespace appserver {

const QList<LocalTable>& localTables() {
    using ds::FieldType;
    // Each column appears in the create, select, insert and field texts, and its width in two of
    // them: NMFILIAL is VARCHAR(30) and a field of size 30. A change must be made in all of them.
    // IF NOT EXISTS leaves a table that already exists as it is, whatever its columns.
    static const QList<LocalTable> tables{
        {QStringLiteral("FILIAL"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS FILIAL (CDFILIAL VARCHAR(4) NOT NULL PRIMARY"
                        " KEY, NMFILIAL VARCHAR(30) NOT NULL)"),
         QStringLiteral("SELECT CDFILIAL, NMFILIAL FROM FILIAL ORDER BY CDFILIAL"),
         QStringLiteral("DELETE FROM FILIAL"),
         QStringLiteral("INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES (?, ?)"),
         {{QStringLiteral("CDFILIAL"), FieldType::String, 4},
          {QStringLiteral("NMFILIAL"), FieldType::String, 30}}},
        {QStringLiteral("COMPANHIA"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS COMPANHIA (CDCIA VARCHAR(4) NOT NULL PRIMARY"
                        " KEY, SGCIA VARCHAR(5) NOT NULL, NMCIA VARCHAR(50) NOT NULL)"),
         QStringLiteral("SELECT CDCIA, SGCIA, NMCIA FROM COMPANHIA ORDER BY CDCIA"),
         QStringLiteral("DELETE FROM COMPANHIA"),
         QStringLiteral("INSERT INTO COMPANHIA (CDCIA, SGCIA, NMCIA) VALUES (?, ?, ?)"),
         {{QStringLiteral("CDCIA"), FieldType::String, 4},
          {QStringLiteral("SGCIA"), FieldType::String, 5},
          {QStringLiteral("NMCIA"), FieldType::String, 50}}},
        {QStringLiteral("CIAFILI"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS CIAFILI (CDCIA VARCHAR(4) NOT NULL,"
                        " CDFILIAL VARCHAR(4) NOT NULL, PRIMARY KEY (CDCIA, CDFILIAL))"),
         QStringLiteral("SELECT CDCIA, CDFILIAL FROM CIAFILI ORDER BY CDCIA, CDFILIAL"),
         QStringLiteral("DELETE FROM CIAFILI"),
         QStringLiteral("INSERT INTO CIAFILI (CDCIA, CDFILIAL) VALUES (?, ?)"),
         {{QStringLiteral("CDCIA"), FieldType::String, 4},
          {QStringLiteral("CDFILIAL"), FieldType::String, 4}}},
    };
    return tables;
}

// The comparison is case-sensitive: "FILIAL" finds the first table, "filial" gives nullptr.
const LocalTable* findLocalTable(const QString& name) {
    for (const LocalTable& table : localTables()) {
        if (table.name == name) {
            return &table;
        }
    }
    return nullptr;
}

} // namespace appserver
