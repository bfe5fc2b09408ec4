/*
 * Writes audit records to one table, logs them and reads them back. A write binds the record's
 * fields to the insert's placeholders; a read extends the select with the filter's conditions and
 * turns each row into a record again. Both statements list the columns in the same order, and the
 * bound values and the column indexes 0 to 12 depend on it, so a column added or moved must change
 * in all four places together.
 */
#include "storage/audittrail.h"

#include "logging/calllog.h"
#include "storage/boundquery.h"
#include "storage/storeddatetime.h"

#include <QSqlQuery>

namespace appserver::storage {

using logging::lcAudit;

namespace {

const QString insertRecord =
    QStringLiteral("INSERT INTO AUDITPROGSERV (DTREGISTRO, IDACAO, CDFILIAL, CDCIA, NRPROGSERV,"
                   " NRVOO, CDTRECHO, DTDECOLVOO, NMESTACAO, NMUSUARIO, CDFILIALESTACAO,"
                   " NMENDERECO, NMCREDENCIAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// The condition 1 = 1 holds for every row, so each filter can be appended as " AND ..." whether or
// not another came before it.
const QString selectRecords =
    QStringLiteral("SELECT DTREGISTRO, IDACAO, CDFILIAL, CDCIA, NRPROGSERV, NRVOO, CDTRECHO,"
                   " DTDECOLVOO, NMESTACAO, NMUSUARIO, CDFILIALESTACAO, NMENDERECO, NMCREDENCIAL"
                   " FROM AUDITPROGSERV WHERE 1 = 1");
// The columns after DTREGISTRO give records of the same time a defined order.
const QString orderRecords = QStringLiteral(
    " ORDER BY DTREGISTRO, CDFILIAL, NRPROGSERV, IDACAO, DTDECOLVOO, NRVOO, CDTRECHO");

// The letters kept in IDACAO. Stored rows carry them, so changing the deletion letter would make
// older deletions read back as cancellations.
const QString cancellationCode = QStringLiteral("C");
const QString deletionCode = QStringLiteral("E");

// What the desk did not say is stored as NULL, so it reads as unknown.
QVariant nullable(const QString& value) {
    // The null variant still has the string type, so the driver sees a text parameter without a
    // value.
    return value.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value);
}

} // namespace

QString actionName(AuditAction action) {
    return action == AuditAction::Cancellation ? QStringLiteral("cancelamento")
                                               : QStringLiteral("exclusão de voo");
}

QString orUnknown(const QString& value) {
    return value.isEmpty() ? QStringLiteral("desconhecido") : value;
}

void writeAuditRecord(QSqlDatabase& db, const AuditRecord& record) {
    // Decides both the code and the take-off column: a cancellation stores NULL there even if the
    // subject holds a time. Branch, company and programme are bound as they are, without
    // nullable().
    const bool deletion = record.action == AuditAction::FlightDeletion;
    runBound(db, QStringLiteral("registrar a auditoria"), insertRecord,
             {toStored(record.time), deletion ? deletionCode : cancellationCode,
              record.subject.branch, record.subject.company, record.subject.programme,
              nullable(record.subject.flight), nullable(record.subject.leg),
              nullable(deletion ? toStored(record.subject.takeOff) : QString()),
              nullable(record.desk.host), nullable(record.desk.user), nullable(record.desk.branch),
              nullable(record.desk.address), nullable(record.desk.proven)});
}

void logAuditRecord(const AuditRecord& record) {
    // Flight, leg and take-off are not logged, even for a deletion; they are found only in the
    // table.
    qCInfo(lcAudit) << actionName(record.action) << "programação" << record.subject.branch
                    << record.subject.programme << "credencial" << orUnknown(record.desk.proven)
                    << "estação" << orUnknown(record.desk.host) << "usuário"
                    << orUnknown(record.desk.user) << "filial" << orUnknown(record.desk.branch)
                    << "endereço" << orUnknown(record.desk.address);
}

QList<AuditRecord> readAuditTrail(QSqlDatabase& db, const AuditFilter& filter) {
    // Values are appended in the order of their placeholders. With both filters set the text ends
    // in "AND DTREGISTRO >= ? AND NRPROGSERV = ?" and the list holds the time, then the programme.
    QVariantList values;
    QString statement = selectRecords;
    if (filter.since.isValid()) {
        statement += QStringLiteral(" AND DTREGISTRO >= ?");
        values.append(toStored(filter.since));
    }
    if (!filter.programme.isEmpty()) {
        statement += QStringLiteral(" AND NRPROGSERV = ?");
        values.append(filter.programme);
    }
    // The ORDER BY goes on last, since SQL takes no further conditions after it.
    QSqlQuery query =
        runBound(db, QStringLiteral("ler a auditoria"), statement + orderRecords, values);
    QList<AuditRecord> records;
    while (query.next()) {
        AuditRecord record;
        record.time = fromStored(query.value(0).toString());
        // Any code other than the deletion letter reads as a cancellation.
        record.action = query.value(1).toString() == deletionCode ? AuditAction::FlightDeletion
                                                                  : AuditAction::Cancellation;
        record.subject = {query.value(2).toString(), query.value(3).toString(),
                          query.value(4).toString(), query.value(5).toString(),
                          query.value(6).toString(), fromStored(query.value(7).toString())};
        // A NULL column gives an empty string, so what the desk did not say comes back empty, as
        // it was before writing.
        record.desk = {query.value(8).toString(), query.value(9).toString(),
                       query.value(10).toString(), query.value(11).toString(),
                       query.value(12).toString()};
        records.append(record);
    }
    return records;
}

} // namespace appserver::storage
