#include "storage/schema.h"

#include "storage/boundquery.h"
#include "storage/schemaversion.h"

#include "common/localtables.h"

#include <QSqlRecord>

#include <algorithm>

namespace appserver::storage {

namespace {

// Version 1: the tables as they stood when versions began to be recorded, so a database
// of version 0 that holds them is at version 1 once they are checked. A column of the
// desk's local tables is sized "{TABLE.COLUMN}" from common::localTables(), so the server's
// tables and the desks' copies keep one size; their stricter rules are the server's own.
const char* const version1[] = {
    "CREATE TABLE IF NOT EXISTS FILIAL ("
    " CDFILIAL VARCHAR({FILIAL.CDFILIAL}) NOT NULL PRIMARY KEY,"
    " NMFILIAL VARCHAR({FILIAL.NMFILIAL}) NOT NULL)",

    "CREATE TABLE IF NOT EXISTS COMPANHIA ("
    " CDCIA VARCHAR({COMPANHIA.CDCIA}) NOT NULL PRIMARY KEY,"
    " SGCIA VARCHAR({COMPANHIA.SGCIA}) NOT NULL UNIQUE,"
    " NMCIA VARCHAR({COMPANHIA.NMCIA}) NOT NULL)",

    "CREATE TABLE IF NOT EXISTS CIAFILI ("
    " CDCIA VARCHAR({CIAFILI.CDCIA}) NOT NULL REFERENCES COMPANHIA (CDCIA),"
    " CDFILIAL VARCHAR({CIAFILI.CDFILIAL}) NOT NULL REFERENCES FILIAL (CDFILIAL),"
    " PRIMARY KEY (CDCIA, CDFILIAL))",

    "CREATE TABLE IF NOT EXISTS BASE ("
    " CDBASE VARCHAR(4) NOT NULL PRIMARY KEY,"
    " SGBASE VARCHAR(5) NOT NULL,"
    " NMBASE VARCHAR(50) NOT NULL)",

    "CREATE TABLE IF NOT EXISTS PROGSERV ("
    " CDFILIAL VARCHAR(4) NOT NULL,"
    " NRPROGSERV VARCHAR(10) NOT NULL,"
    " CDCIA VARCHAR(4) NOT NULL,"
    " DTDECOLINI VARCHAR(19) NOT NULL,"
    " DTDECOLFIN VARCHAR(19) NOT NULL,"
    " IDSITUACAO CHAR(1) NOT NULL CHECK (IDSITUACAO IN ('P', 'C')),"
    " DTCANCEL VARCHAR(19),"
    " PRIMARY KEY (CDFILIAL, NRPROGSERV),"
    " FOREIGN KEY (CDCIA, CDFILIAL) REFERENCES CIAFILI (CDCIA, CDFILIAL))",

    "CREATE TABLE IF NOT EXISTS VOOPROGSERV ("
    " CDFILIAL VARCHAR(4) NOT NULL,"
    " NRPROGSERV VARCHAR(10) NOT NULL,"
    " NRVOO VARCHAR(5) NOT NULL,"
    " CDTRECHO VARCHAR(4) NOT NULL,"
    " DTDECOLVOO VARCHAR(19) NOT NULL,"
    " CDBASEORI VARCHAR(4) NOT NULL REFERENCES BASE (CDBASE),"
    " CDBASEDES VARCHAR(4) NOT NULL REFERENCES BASE (CDBASE),"
    " VRPEROCUPACAO DOUBLE PRECISION NOT NULL,"
    " QTDIASPROD DOUBLE PRECISION NOT NULL,"
    " PRIMARY KEY (CDFILIAL, NRPROGSERV, NRVOO, CDTRECHO, DTDECOLVOO),"
    " FOREIGN KEY (CDFILIAL, NRPROGSERV) REFERENCES PROGSERV (CDFILIAL, NRPROGSERV))",

    "CREATE TABLE IF NOT EXISTS SIGLACOMP ("
    " CDFILIAL VARCHAR(4) NOT NULL,"
    " NRPROGSERV VARCHAR(10) NOT NULL,"
    " NRVOO VARCHAR(5) NOT NULL,"
    " CDTRECHO VARCHAR(4) NOT NULL,"
    " DTDECOLVOO VARCHAR(19) NOT NULL,"
    " SGCLASSE VARCHAR(5) NOT NULL,"
    " QTPAXSBYCVS INTEGER NOT NULL,"
    " QTTOTPAXCVS INTEGER NOT NULL,"
    " PRIMARY KEY (CDFILIAL, NRPROGSERV, NRVOO, CDTRECHO, DTDECOLVOO, SGCLASSE),"
    " FOREIGN KEY (CDFILIAL, NRPROGSERV, NRVOO, CDTRECHO, DTDECOLVOO)"
    " REFERENCES VOOPROGSERV (CDFILIAL, NRPROGSERV, NRVOO, CDTRECHO, DTDECOLVOO))",

    // Who cancelled a programme or deleted a flight, and from where; no foreign key, so a
    // record outlives the rows it names. IDACAO 'C' cancellation, 'E' flight deletion.
    "CREATE TABLE IF NOT EXISTS AUDITPROGSERV ("
    " DTREGISTRO VARCHAR(19) NOT NULL,"
    " IDACAO CHAR(1) NOT NULL CHECK (IDACAO IN ('C', 'E')),"
    " CDFILIAL VARCHAR(4) NOT NULL,"
    " CDCIA VARCHAR(4) NOT NULL,"
    " NRPROGSERV VARCHAR(10) NOT NULL,"
    " NRVOO VARCHAR(5),"
    " CDTRECHO VARCHAR(4),"
    " DTDECOLVOO VARCHAR(19),"
    " NMESTACAO VARCHAR(256),"
    " NMUSUARIO VARCHAR(256),"
    " CDFILIALESTACAO VARCHAR(256),"
    " NMENDERECO VARCHAR(64))",

    // The operator's lookups: pending programmes of a branch and company, and a branch's
    // companies; the flight and class lookups follow their primary keys.
    "CREATE INDEX IF NOT EXISTS IX_PROGSERV_PENDENTES"
    " ON PROGSERV (CDFILIAL, CDCIA, IDSITUACAO, NRPROGSERV)",
    "CREATE INDEX IF NOT EXISTS IX_CIAFILI_FILIAL ON CIAFILI (CDFILIAL, CDCIA)",
    // The audit report's selections: by time, by programme.
    "CREATE INDEX IF NOT EXISTS IX_AUDITPROGSERV_DATA ON AUDITPROGSERV (DTREGISTRO)",
    "CREATE INDEX IF NOT EXISTS IX_AUDITPROGSERV_PROG ON AUDITPROGSERV (NRPROGSERV, CDFILIAL)",
};

QString withLocalSizes(const char* statement) {
    QString sql = QString::fromLatin1(statement);
    for (const common::LocalTable& table : common::localTables()) {
        for (const common::LocalColumn& column : table.columns) {
            sql.replace(QStringLiteral("{%1.%2}").arg(table.name, column.name),
                        QString::number(column.size));
        }
    }
    return sql;
}

std::vector<QString> version1Statements() {
    std::vector<QString> statements(std::size(version1));
    std::transform(std::cbegin(version1), std::cend(version1), statements.begin(), withLocalSizes);
    return statements;
}

// Version 2: the desk its credential proved, added to a trail made before desks had
// credentials of their own; its older records read as unproven. Only where it is missing:
// databases made while the column came without a version have it already.
void addCredentialColumn(QSqlDatabase& db) {
    const QString step = QStringLiteral("atualizar o esquema para a versão 2");
    if (db.driverName() == u"QPSQL") {
        runPlain(db, step,
                 QStringLiteral("ALTER TABLE AUDITPROGSERV ADD COLUMN IF NOT EXISTS NMCREDENCIAL "
                                "VARCHAR(64)"));
    } else if (!db.record(QStringLiteral("AUDITPROGSERV"))
                    .contains(QStringLiteral("NMCREDENCIAL"))) {
        runPlain(db, step,
                 QStringLiteral("ALTER TABLE AUDITPROGSERV ADD COLUMN NMCREDENCIAL VARCHAR(64)"));
    }
}

} // namespace

const std::vector<SchemaStep>& schemaSteps() {
    static const std::vector<SchemaStep> steps{
        {1, version1Statements(), {}},
        {2, {}, addCredentialColumn},
    };
    return steps;
}

int schemaVersion() {
    return schemaSteps().back().version;
}

void createSchema(QSqlDatabase& db) {
    upgradeSchema(db, schemaSteps());
}

} // namespace appserver::storage
