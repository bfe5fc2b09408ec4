/*
 * Derives the SQL statements and the packet fields of each local table from one list of columns.
 * Because select, insert and fields walk that list in the same order, a row can pass from query to
 * packet to insert by position. Table and column names are put into the SQL as plain text, so they
 * must come from the fixed definitions here, while row values go through placeholders.
 */
#include "common/localtables.h"

#include <QStringList>

namespace common {

namespace {

// Keeps the table's column order in both modes, so a composite key is listed as declared.
QStringList names(const LocalTable& table, bool keysOnly) {
    QStringList list;
    for (const LocalColumn& column : table.columns) {
        if (column.key || !keysOnly) {
            list.append(column.name);
        }
    }
    return list;
}

const QString comma = QStringLiteral(", ");

} // namespace

QString LocalTable::create() const {
    QStringList definitions;
    for (const LocalColumn& column : columns) {
        definitions.append(QStringLiteral("%1 VARCHAR(%2)%3")
                               .arg(column.name)
                               .arg(column.size)
                               .arg(column.key ? QStringLiteral(" NOT NULL") : QString()));
    }
    // The key goes in a clause of its own because it may span columns: CIAFILI gets PRIMARY KEY
    // (CDCIA, CDFILIAL).
    definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(names(*this, true).join(comma)));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(name, definitions.join(comma));
}

QString LocalTable::select() const {
    // Ordering by the whole key gives a repeatable row order.
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(names(*this, false).join(comma), name, names(*this, true).join(comma));
}

QString LocalTable::clear() const {
    return QStringLiteral("DELETE FROM %1").arg(name);
}

QString LocalTable::insert() const {
    QStringList marks;
    // One mark per column: FILIAL gives INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES (?, ?).
    marks.fill(QStringLiteral("?"), columns.size());
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(name, names(*this, false).join(comma), marks.join(comma));
}

QList<wire::FieldDesc> LocalTable::fields() const {
    QList<wire::FieldDesc> list;
    for (const LocalColumn& column : columns) {
        list.append({column.name, wire::FieldType::String, column.size});
    }
    return list;
}

const QList<LocalTable>& localTables() {
    // Built on the first call and kept until the program ends, so the pointers findLocalTable
    // returns into it stay valid.
    static const QList<LocalTable> tables{
        {QStringLiteral("FILIAL"),
         {{QStringLiteral("CDFILIAL"), 4, true}, {QStringLiteral("NMFILIAL"), 30}}},
        {QStringLiteral("COMPANHIA"),
         {{QStringLiteral("CDCIA"), 4, true},
          {QStringLiteral("SGCIA"), 5},
          {QStringLiteral("NMCIA"), 50}}},
        {QStringLiteral("CIAFILI"),
         {{QStringLiteral("CDCIA"), 4, true}, {QStringLiteral("CDFILIAL"), 4, true}}},
    };
    return tables;
}

const LocalTable* findLocalTable(const QString& name) {
    for (const LocalTable& table : localTables()) {
        if (table.name == name) {
            return &table;
        }
    }
    return nullptr;
}

} // namespace common
