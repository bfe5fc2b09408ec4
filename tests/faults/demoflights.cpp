/*
 * Fills the file by running the server program's own seeding command, then opens the result
 * through a short-lived SQLite connection to pick one programme. Each failure along the way leaves
 * the argument list empty.
 */
#include "demoflights.h"

#include "serverprocess.h"

#include <QSqlDatabase>
#include <QSqlQuery>

QList<wire::Variant> seededLargestFlightList(const QString& file) {
    QList<wire::Variant> arguments;
    if (runServerCommand({"--db", "sqlite:" + file, "--seed-demo=13", "--seed-only"}) != 0) {
        return arguments;
    }
    {
        // The inner scope destroys the query and the handle before removeDatabase(), which needs
        // the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "demo");
        db.setDatabaseName(file);
        QSqlQuery query(db);
        if (db.open() &&
            query.exec("SELECT P.CDFILIAL, P.CDCIA, P.NRPROGSERV FROM PROGSERV P"
                       " JOIN VOOPROGSERV V ON V.CDFILIAL = P.CDFILIAL AND V.NRPROGSERV = "
                       "P.NRPROGSERV WHERE P.IDSITUACAO = 'P' GROUP BY 1, 2, 3"
                       " ORDER BY COUNT(*) DESC LIMIT 1") &&
            query.next()) {
            arguments = {query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString()};
        }
    }
    QSqlDatabase::removeDatabase("demo");
    return arguments;
}
