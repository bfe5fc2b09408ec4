/*
 * Creates the local tables and checks that they can be read, both by walking
 * common::localTables(). Creation stops at the first error and rolls back, while the check tries
 * every table and gathers the failures into one sentence.
 */
#include "host/localschema.h"

#include "host/error.h"

#include "common/localtables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace host {

namespace {

Error failure(const QString& what, const QSqlError& error) {
    return Error(QStringLiteral("Não foi possível criar as tabelas locais (%1): %2")
                     .arg(what, error.text()));
}

} // namespace

void createLocalSchema(QSqlDatabase database) {
    if (!database.transaction()) {
        throw failure(QStringLiteral("início da transação"), database.lastError());
    }
    QSqlQuery query(database);
    for (const common::LocalTable& table : common::localTables()) {
        if (!query.exec(table.create())) {
            // Saved before the rollback, so the message reports the statement that failed.
            const QSqlError error = query.lastError();
            database.rollback();
            throw failure(table.name, error);
        }
    }
    if (!database.commit()) {
        throw failure(QStringLiteral("confirmação"), database.lastError());
    }
}

std::optional<QString> localSchemaProblem(const QSqlDatabase& database) {
    QStringList unreadable;
    QString reason;
    QSqlQuery probe(database);
    for (const common::LocalTable& table : common::localTables()) {
        // The condition is false for every row, so the probe shows that the table can be selected
        // from without fetching data.
        if (!probe.exec(QStringLiteral("SELECT 1 FROM %1 WHERE 1 = 0").arg(table.name))) {
            unreadable << table.name;
            // The sentence lists every failing table but gives only the first one's reason.
            if (reason.isEmpty()) {
                reason = probe.lastError().databaseText();
            }
        }
    }
    if (unreadable.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("faltam as tabelas %1 (%2)")
        .arg(unreadable.join(QStringLiteral(", ")), reason);
}

} // namespace host
