#include "storage/schemaversion.h"

#include "logging/calllog.h"
#include "storage/boundquery.h"
#include "storage/transaction.h"

#include "portuguese/operatorerror.h"

#include <QSqlQuery>

#include <algorithm>

namespace appserver::storage {

using logging::lcServer;

namespace {

const QString readStep = QStringLiteral("ler a versão do esquema");
const QString writeStep = QStringLiteral("gravar a versão do esquema");

bool isPostgresql(const QSqlDatabase& db) {
    return db.driverName() == u"QPSQL";
}

bool versionTableExists(QSqlDatabase& db) {
    QSqlQuery query = runBound(db, readStep,
                               QStringLiteral("SELECT COUNT(*) FROM information_schema.tables"
                                              " WHERE table_schema = current_schema()"
                                              " AND table_name = 'versaoesquema'"),
                               {});
    return query.next() && query.value(0).toInt() > 0;
}

void recordVersion(QSqlDatabase& db, int version) {
    if (!isPostgresql(db)) {
        // A pragma takes no bound value; the version is the program's own number.
        runPlain(db, writeStep, QStringLiteral("PRAGMA user_version = %1").arg(version));
        return;
    }
    if (!versionTableExists(db)) {
        runPlain(db, writeStep,
                 QStringLiteral("CREATE TABLE VERSAOESQUEMA (NRVERSAO INTEGER NOT NULL)"));
    }
    runPlain(db, writeStep, QStringLiteral("DELETE FROM VERSAOESQUEMA"));
    runBound(db, writeStep, QStringLiteral("INSERT INTO VERSAOESQUEMA (NRVERSAO) VALUES (?)"),
             {version});
}

// Servers started together on one PostgreSQL database would race to run the same step:
// under an advisory lock, held to the end of the step's transaction, a later server waits,
// then reads the version the first one left. (A SQLite file has one server.)
void lockSchema(QSqlDatabase& db) {
    if (isPostgresql(db)) {
        runPlain(db, QStringLiteral("atualizar o esquema"),
                 QStringLiteral("SELECT pg_advisory_xact_lock(70007000)"));
    }
}

void refuseNewer(QSqlDatabase& db, int recorded, int latest) {
    if (recorded > latest) {
        throw portuguese::OperatorError(
            QStringLiteral("o esquema do banco de dados %1 está na versão %2, mais nova que a "
                           "%3 que este mac-appserver conhece: use o mac-appserver que o "
                           "atualizou, ou um mais novo; o banco não foi alterado")
                .arg(db.databaseName())
                .arg(recorded)
                .arg(latest));
    }
}

} // namespace

int recordedSchemaVersion(QSqlDatabase& db) {
    if (isPostgresql(db) && !versionTableExists(db)) {
        return 0;
    }
    QSqlQuery query =
        runBound(db, readStep,
                 isPostgresql(db) ? QStringLiteral("SELECT MAX(NRVERSAO) FROM VERSAOESQUEMA")
                                  : QStringLiteral("PRAGMA user_version"),
                 {});
    return query.next() ? query.value(0).toInt() : 0;
}

void requireKnownVersion(QSqlDatabase& db, const std::vector<SchemaStep>& steps) {
    refuseNewer(db, recordedSchemaVersion(db), steps.empty() ? 0 : steps.back().version);
}

void upgradeSchema(QSqlDatabase& db, const std::vector<SchemaStep>& steps) {
    const int latest = steps.empty() ? 0 : steps.back().version;
    for (;;) {
        Transaction transaction(db);
        lockSchema(db);
        const int recorded = recordedSchemaVersion(db);
        refuseNewer(db, recorded, latest);
        const auto next = std::find_if(steps.cbegin(), steps.cend(), [recorded](const auto& step) {
            return step.version > recorded;
        });
        if (next == steps.cend()) {
            // Written again though unchanged: a start on a database that takes no writes (a
            // PostgreSQL standby) fails here, with the database's reason, rather than serve
            // desks whose every change it would refuse.
            recordVersion(db, recorded);
            transaction.commit();
            return;
        }
        const QString step =
            QStringLiteral("atualizar o esquema para a versão %1").arg(next->version);
        for (const QString& statement : next->statements) {
            runPlain(db, step, statement);
        }
        if (next->more) {
            next->more(db);
        }
        recordVersion(db, next->version);
        transaction.commit();
        qCInfo(lcServer).noquote()
            << QStringLiteral("esquema do banco de dados na versão %1 (era a %2)")
                   .arg(next->version)
                   .arg(recorded);
    }
}

} // namespace appserver::storage
