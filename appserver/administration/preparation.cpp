#include "administration/preparation.h"

#include "administration/auditreport.h"
#include "administration/demoseed.h"
#include "administration/localexport.h"
#include "logging/calllog.h"
#include "storage/schema.h"

#include <QTextStream>

namespace appserver {

namespace {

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
    QSqlDatabase::removeDatabase(exportConnection);
}

void prepare(QSqlDatabase& db, const ServerSettings& settings) {
    // Serving and seeding write; the audit and the export only read the server's database.
    if (!settings.audit && !settings.exportLocal) {
        requireWritable(db, settings.database);
    }
    createSchema(db);
    if (settings.seedFlights) {
        const SeedSummary summary = seedDemo(db, *settings.seedFlights, QDate::currentDate());
        qCInfo(lcServer).noquote() << QStringLiteral("dados de demonstração: %1 programações, "
                                                     "%2 voos")
                                          .arg(summary.programmes)
                                          .arg(summary.flights);
    }
    if (settings.exportLocal) {
        exportTo(db, *settings.exportLocal);
    }
    if (settings.audit) {
        const QList<AuditRecord> records = readAuditTrail(db, *settings.audit);
        QTextStream(stdout) << (settings.auditCsv ? auditCsv(records, *settings.auditCsv)
                                                  : auditTable(records));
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

} // namespace appserver
