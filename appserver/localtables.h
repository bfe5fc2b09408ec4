#pragma once
// The master-data tables a desk keeps a local copy of (FILIAL, COMPANHIA, CIAFILI): their
// fixed statements and the fields of the packet that carries their rows. Both the local
// export and the desks' cache refresh read them here, so the two copies never disagree.
#include "wire/datapacket.h"

#include <QList>
#include <QString>

namespace appserver {

struct LocalTable {
    QString name;
    QString create;
    QString select;
    QString clear;
    QString insert;
    QList<ds::FieldDesc> fields; // the columns, in the order select gives and insert takes
};

// Branches first, then companies, then the links between them.
const QList<LocalTable>& localTables();

// The table of that exact name, or nullptr: a name from outside is only ever compared.
const LocalTable* findLocalTable(const QString& name);

} // namespace appserver
