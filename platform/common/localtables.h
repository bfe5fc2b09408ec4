#pragma once
// The master-data tables a desk keeps a local copy of: branches (FILIAL), airline companies
// (COMPANHIA) and which companies each branch serves (CIAFILI). One definition for the
// server that sends their rows (the cache module and the local export) and for the desk
// that creates and refreshes them, so a desk's tables are the same whichever command made
// them. Only the key columns are NOT NULL: a packet column may carry null in any row, and
// what the server sends must fit; the server's own tables keep their stricter rules.
#include "wire/datapacket.h"

#include <QList>
#include <QString>

namespace common {

struct LocalColumn {
    QString name;
    int size = 0; // VARCHAR(size); every column is a string
    bool key = false;
};

struct LocalTable {
    QString name;
    QList<LocalColumn> columns; // the order select gives, insert takes, the packet carries

    QString create() const; // CREATE TABLE IF NOT EXISTS, keys NOT NULL
    QString select() const; // every column, by key
    QString clear() const;
    QString insert() const; // one ? per column
    QList<wire::FieldDesc> fields() const;
};

// Branches first, then companies, then the links between them.
const QList<LocalTable>& localTables();

// The table of that exact name, or nullptr: a name from outside is only ever compared.
const LocalTable* findLocalTable(const QString& name);

} // namespace common
