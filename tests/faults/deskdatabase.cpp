/*
 * Builds a small database in a temporary directory: the schema first, then a fixed list of inserts
 * run in order. insertDeskRows() works on any open connection with the schema, so the rows can
 * also go into a database that a test made elsewhere. A failure ends the test program, since no
 * test could mean anything on half a fixture.
 */
#include "deskdatabase.h"

#include "storage/schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The inserts name no columns, so each value list must follow its table's column order in the
// schema. The last figures, 101, 102 and 103, differ per flight so that a test can tell whose
// breakdown is shown.
const char* const rows[] = {
    "INSERT INTO FILIAL VALUES ('0001', 'Filial Guarulhos')",
    "INSERT INTO COMPANHIA VALUES ('C001', 'ASL', 'Aerovia Sul')",
    "INSERT INTO CIAFILI VALUES ('C001', '0001')",
    "INSERT INTO BASE VALUES ('SBGR', 'GRU', 'Guarulhos')",
    "INSERT INTO BASE VALUES ('SBRF', 'REC', 'Recife')",
    "INSERT INTO PROGSERV VALUES ('0001', '0000000001', 'C001', '2026-03-02 06:15:00',"
    " '2026-03-04 06:15:00', 'P', NULL)",
    "INSERT INTO VOOPROGSERV VALUES ('0001', '0000000001', '1001', '01', '2026-03-02 06:15:00',"
    " 'SBGR', 'SBRF', 80, 1)",
    "INSERT INTO VOOPROGSERV VALUES ('0001', '0000000001', '1002', '01', '2026-03-03 06:15:00',"
    " 'SBRF', 'SBGR', 70, 1)",
    "INSERT INTO VOOPROGSERV VALUES ('0001', '0000000001', '1003', '01', '2026-03-04 06:15:00',"
    " 'SBGR', 'SBRF', 60, 2)",
    "INSERT INTO SIGLACOMP VALUES ('0001', '0000000001', '1001', '01', '2026-03-02 06:15:00',"
    " 'Y', 1, 101)",
    "INSERT INTO SIGLACOMP VALUES ('0001', '0000000001', '1002', '01', '2026-03-03 06:15:00',"
    " 'Y', 2, 102)",
    "INSERT INTO SIGLACOMP VALUES ('0001', '0000000001', '1003', '01', '2026-03-04 06:15:00',"
    " 'Y', 3, 103)",
};

} // namespace

void insertDeskRows(QSqlDatabase& db) {
    QSqlQuery sql(db);
    for (const char* row : rows) {
        if (!sql.exec(QString::fromUtf8(row))) {
            qFatal("server fixture row failed: %s", row);
        }
    }
}

DeskDatabase::DeskDatabase() {
    const QString name = QStringLiteral("desk-database-seed");
    {
        // The handle must be gone before removeDatabase() below, hence the inner scope.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir_.filePath(QStringLiteral("server.db")));
        if (!db.open()) {
            qFatal("server fixture database did not open");
        }
        appserver::storage::createSchema(db);
        insertDeskRows(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The file goes with this object's temporary directory, so the object must outlive the servers
// started on this URL.
QString DeskDatabase::url() const {
    return QStringLiteral("sqlite:") + dir_.filePath(QStringLiteral("server.db"));
}
