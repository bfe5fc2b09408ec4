/*
 * Prepares the two sources the screen reads from: a database file in a temporary directory and a
 * server whose answers are set by handlers. The constructor fills the first and points the
 * environment at the second; a test then picks one of the script methods before it makes the
 * screen call. Handlers read the call's arguments by position and answer with packets from the
 * fixture functions.
 */
#include "screenfixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Works on the named connection, which useLocalDatabase must have opened before.
void fillLocalDatabase() {
    QSqlQuery sql(QSqlDatabase::database(QStringLiteral("dtmDBGeral")));
    const char* statements[] = {
        "CREATE TABLE FILIAL (CDFILIAL VARCHAR(4) PRIMARY KEY, NMFILIAL VARCHAR(30))",
        "CREATE TABLE COMPANHIA (CDCIA VARCHAR(4) PRIMARY KEY, SGCIA VARCHAR(5), NMCIA "
        "VARCHAR(50))",
        "CREATE TABLE CIAFILI (CDCIA VARCHAR(4), CDFILIAL VARCHAR(4), PRIMARY KEY (CDCIA, "
        "CDFILIAL))",
        "INSERT INTO FILIAL VALUES ('0001', 'Filial Guarulhos'), ('0002', 'Filial Galeão'), "
        "('GRU1', 'Filial Aeroporto')",
        "INSERT INTO COMPANHIA VALUES ('C001', 'ASL', 'Aerovia Sul'), "
        "('C002', 'TNB', 'Transnorte Brasil'), ('C003', 'VCA', 'Voa Centro Aérea')",
        "INSERT INTO CIAFILI VALUES ('C001', '0001'), ('C002', '0001'), ('C001', '0002'), "
        "('C003', '0002')",
    };
    // One statement per exec, and any failure ends the program, since tests on a half-filled
    // database would mislead.
    for (const char* statement : statements) {
        if (!sql.exec(QString::fromUtf8(statement))) {
            qFatal("local fixture statement failed: %s", statement);
        }
    }
}

} // namespace

ScreenFixture::ScreenFixture() {
    useLocalDatabase(dir_.filePath(QStringLiteral("local.db")));
    fillLocalDatabase();
    useServer(server.host(), server.port(), QStringLiteral("0001"),
              QStringLiteral("Filial Guarulhos"));
}

// The period is taken from the first and last flight as listed, without sorting, so callers pass
// flights in takeoff order. An empty list gives null dates.
void ScreenFixture::scriptProgramme(const QString& nrProg, const QList<fixture::Flight>& flights) {
    const QDateTime first = flights.isEmpty() ? QDateTime() : flights.first().takeoff;
    const QDateTime last = flights.isEmpty() ? QDateTime() : flights.last().takeoff;
    // The handlers run after this method has returned, so they capture copies. Another programme
    // number is answered with success and no rows, not with an error.
    server.on(QStringLiteral("GetProgServico"), [=](const support::RecordedCall& call) {
        return call.args.value(2).toString() == nrProg
                   ? support::Reply::Ok(fixture::Programmes({{nrProg, first, last}}))
                   : support::Reply::Ok(fixture::Programmes({}));
    });
    // Ignores the arguments: whatever is asked, the answer is this programme's flights.
    server.on(QStringLiteral("GetVooProgServ"), [=](const support::RecordedCall&) {
        return support::Reply::Ok(fixture::Flights(nrProg, flights));
    });
    server.on(QStringLiteral("GetSiglaComp"), [](const support::RecordedCall& call) {
        // Makes the figures tell flights apart by the last digit of the fourth argument: "1001"
        // gives Y 1 stand-by of 101, "1002" gives 2 of 102. A last character that is no digit
        // counts as 0.
        const double base = call.args.value(3).toString().right(1).toInt();
        return support::Reply::Ok(fixture::Breakdown(
            {{QStringLiteral("Y"), base, 100 + base}, {QStringLiteral("C"), 0, 12}}));
    });
}

void ScreenFixture::scriptEveryProgramme() {
    const QDateTime first(QDate(2026, 3, 2), QTime(6, 15));
    const QList<fixture::Flight> flights{
        {QStringLiteral("1001"), QStringLiteral("GRU"), QStringLiteral("REC"), first},
        {QStringLiteral("1002"), QStringLiteral("REC"), QStringLiteral("GRU"), first.addDays(1)}};
    server.on(QStringLiteral("GetProgServico"), [=](const support::RecordedCall& call) {
        const QString asked = call.args.value(2).toString();
        QList<std::tuple<QString, QDateTime, QDateTime>> rows;
        for (const QString& number : {QStringLiteral("0000000007"), QStringLiteral("0000000008")}) {
            // An empty number asks for the whole list and gets both rows; 0000000008 gets its own
            // row, and an unknown number gets none.
            if (asked.isEmpty() || asked == number) {
                rows.append({number, first, first.addDays(1)});
            }
        }
        return support::Reply::Ok(fixture::Programmes(rows));
    });
    server.on(QStringLiteral("GetVooProgServ"), [=](const support::RecordedCall& call) {
        static const QMap<QString, QString> acronyms{
            {QStringLiteral("C001"), QStringLiteral("ASL")},
            {QStringLiteral("C002"), QStringLiteral("TNB")},
            {QStringLiteral("C003"), QStringLiteral("VCA")}};
        const QString cdCia = call.args.value(1).toString();
        // Branch and company are echoed from the call, so the rows fit whatever the screen chose.
        // A company outside the map gets an empty acronym, and the company name is left empty.
        const fixture::Owner owner{call.args.value(0).toString(), cdCia, acronyms.value(cdCia),
                                   QString()};
        // The programme number is echoed too and is not checked against the two above.
        return support::Reply::Ok(fixture::Flights(call.args.value(2).toString(), flights, owner));
    });
    server.on(QStringLiteral("GetSiglaComp"), [](const support::RecordedCall&) {
        return support::Reply::Ok(fixture::Breakdown({{QStringLiteral("Y"), 1, 101}}));
    });
    // Succeeds without changing the other handlers' data, so a cancelled flight is still listed
    // when the screen asks again.
    server.on(QStringLiteral("SetVooProgServ"),
              [](const support::RecordedCall&) { return support::Reply::Ok(); });
}
