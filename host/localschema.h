#pragma once
// The desk's local tables that the screens read: branches (FILIAL), airline companies
// (COMPANHIA) and which companies each branch serves (CIAFILI), as common/localtables.h
// defines them. The same statements serve SQLite and PostgreSQL.
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace host {

// Creates the tables that are missing, in one transaction. Raises host::Error.
void createLocalSchema(QSqlDatabase database);

// What keeps the screens from reading the local tables (the tables that cannot be read and
// the database's reason), or nothing when all of them can be.
std::optional<QString> localSchemaProblem(const QSqlDatabase& database);

} // namespace host
