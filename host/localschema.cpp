#include "host/localschema.h"

#include "host/error.h"

#include <QSqlError>
#include <QSqlQuery>

namespace host {

namespace {

struct Table {
    QString name;
    QString definition;
};

const QList<Table>& tables() {
    static const QList<Table> list = {
        {QStringLiteral("FILIAL"), QStringLiteral("CDFILIAL VARCHAR(4) NOT NULL PRIMARY KEY, "
                                                  "NMFILIAL VARCHAR(30)")},
        {QStringLiteral("COMPANHIA"), QStringLiteral("CDCIA VARCHAR(4) NOT NULL PRIMARY KEY, "
                                                     "SGCIA VARCHAR(5), NMCIA VARCHAR(50)")},
        {QStringLiteral("CIAFILI"), QStringLiteral("CDCIA VARCHAR(4) NOT NULL, "
                                                   "CDFILIAL VARCHAR(4) NOT NULL, "
                                                   "PRIMARY KEY (CDCIA, CDFILIAL)")},
    };
    return list;
}

Error failure(const QString& what, const QSqlError& error) {
    return Error(QStringLiteral("Não foi possível criar as tabelas locais (%1): %2")
                     .arg(what, error.text()));
}

} // namespace

void CreateLocalSchema(QSqlDatabase database) {
    if (!database.transaction()) {
        throw failure(QStringLiteral("início da transação"), database.lastError());
    }
    QSqlQuery query(database);
    for (const Table& table : tables()) {
        const QString statement =
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table.name, table.definition);
        if (!query.exec(statement)) {
            const QSqlError error = query.lastError();
            database.rollback();
            throw failure(table.name, error);
        }
    }
    if (!database.commit()) {
        throw failure(QStringLiteral("confirmação"), database.lastError());
    }
}

std::optional<QString> LocalSchemaProblem(const QSqlDatabase& database) {
    QStringList unreadable;
    QString reason;
    QSqlQuery probe(database);
    for (const Table& table : tables()) {
        if (!probe.exec(QStringLiteral("SELECT 1 FROM %1 WHERE 1 = 0").arg(table.name))) {
            unreadable << table.name;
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
