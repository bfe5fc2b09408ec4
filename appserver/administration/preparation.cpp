/*
 * Carries out the database work a run mode asks for, over a connection of its own.
 * prepareDatabase() opens it and prepare() chooses the steps: an audit prints and stops there,
 * while the other modes go through the schema, then the optional seeding, then the optional
 * export. Each connection is opened in an inner block, so that its handle is gone before the name
 * is removed.
 */
#include "administration/preparation.h"

#include "administration/auditreport.h"
#include "administration/demoseed.h"
#include "administration/localexport.h"
#include "logging/calllog.h"
#include "storage/schema.h"
#include "storage/storageerror.h"

#include <QTextStream>

namespace appserver::administration {

using logging::lcServer;
using storage::AuditRecord;
using storage::createSchema;
using storage::DatabaseUrl;
using storage::openDatabase;
using storage::readAuditTrail;
using storage::requireKnownVersion;
using storage::requireWritable;
using storage::schemaSteps;
using storage::StorageError;

namespace {

// Qt keeps connections by name, so the two that are open together during an export need different
// ones.
const QString setupConnection = QStringLiteral("mac-appserver-setup");
const QString exportConnection = QStringLiteral("mac-appserver-export");

void exportTo(QSqlDatabase& server, const DatabaseUrl& url) {
    {
        QSqlDatabase local = openDatabase(url, exportConnection);
        const ExportSummary summary = exportLocal(server, local);
        qCInfo(lcServer).noquote() << QStringLiteral("exportados para %1: %2 filiais, %3 "
                                                     "companhias, %4 vínculos")
                                          .arg(url.display())
                                          .arg(summary.branches)
                                          .arg(summary.companies)
                                          .arg(summary.links);
        local.close();
    }
    // Qt expects no QSqlDatabase of this name to be alive here, hence the block that ends above.
    QSqlDatabase::removeDatabase(exportConnection);
}

// The audit reads the trail as it is: a database the server never prepared has none, one
// a newer server upgraded is refused as serving refuses it, and one it must not write (an
// older schema, a read-only file) is not upgraded for it.
void printAudit(QSqlDatabase& db, const ServerSettings& settings) {
    // The version is checked before the trail is read, so a refused database prints nothing.
    requireKnownVersion(db, schemaSteps());
    // Compared without regard to case, as databases differ in the case they report table names in.
    if (!db.tables().contains(QStringLiteral("AUDITPROGSERV"), Qt::CaseInsensitive)) {
        throw StorageError(QStringLiteral("o banco %1 não tem as tabelas do servidor; a "
                                          "auditoria não as cria")
                               .arg(settings.database.display()));
    }
    const QList<AuditRecord> records = readAuditTrail(db, settings.audit);
    // The temporary stream writes out its buffer when it is destroyed, at the end of this
    // statement.
    QTextStream(stdout) << (settings.auditCsv ? auditCsv(records, *settings.auditCsv)
                                              : auditTable(records));
}

void prepare(QSqlDatabase& db, const ServerSettings& settings) {
    if (settings.mode == RunMode::Audit) {
        printAudit(db, settings);
        // Leaves before the steps below, which would create or upgrade the schema.
        return;
    }
    // Serving and seeding write; the export only reads the server's database.
    if (settings.mode != RunMode::ExportLocal) {
        // Comes before createSchema(), so a database that cannot be written is refused before any
        // change is tried.
        requireWritable(db, settings.database);
    }
    createSchema(db);
    // Tests whether a number was given and not its value: zero still seeds, with programmes that
    // have no flights.
    if (settings.seedFlights) {
        const SeedSummary summary = seedDemo(db, *settings.seedFlights, QDate::currentDate());
        qCInfo(lcServer).noquote() << QStringLiteral("dados de demonstração: %1 programações, "
                                                     "%2 voos")
                                          .arg(summary.programmes)
                                          .arg(summary.flights);
    }
    // Last, so that an export in the same run as a seeding copies the new branches and companies.
    if (settings.mode == RunMode::ExportLocal) {
        exportTo(db, settings.exportLocal);
    }
}

} // namespace

void prepareDatabase(const ServerSettings& settings) {
    {
        QSqlDatabase db = openDatabase(settings.database, setupConnection);
        prepare(db, settings);
        db.close();
    }
    QSqlDatabase::removeDatabase(setupConnection);
}

} // namespace appserver::administration
