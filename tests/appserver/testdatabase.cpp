/*
 * Gives a test program a database of its own, with ways to refill it and to compare its contents.
 * The constructor picks a SQLite file or creates a PostgreSQL database, opens one connection to it
 * and creates the schema, but loads no rows: reset() does that and must come before a test that
 * counts on the fixture. The destructor closes the connection, then drops the PostgreSQL database.
 * Creating and dropping go through a second, short-lived connection to the cluster's own database.
 */
#include "testdatabase.h"

#include "storage/boundquery.h"
#include "storage/schema.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace {

using appserver::storage::runBound;

// An unset or empty variable gives nullopt, which available() reports as false. A text that does
// not parse throws instead, so a mistyped URL shows up as an error and not as a backend that is
// merely absent.
std::optional<appserver::storage::DatabaseUrl> clusterUrl() {
    const QString text = qEnvironmentVariable("MAC_TEST_PG_URL");
    if (text.isEmpty()) {
        return std::nullopt;
    }
    auto url = common::parseDatabaseUrl(text, common::Readers::OwnerOnly);
    if (const auto* reason = std::get_if<QString>(&url)) {
        throw std::runtime_error("MAC_TEST_PG_URL: " + reason->toStdString());
    }
    return std::get<appserver::storage::DatabaseUrl>(url);
}

void exec(QSqlDatabase& db, const QString& statement) {
    appserver::storage::runPlain(db, statement, statement);
}

// Runs one statement on the cluster's own database, for creating and dropping ours.
void onCluster(const QString& connectionName, const QString& statement) {
    // The suffix keeps this connection apart from the test's own. clusterUrl() must have a value
    // here: the constructor checks it first, and the destructor calls only when a database name
    // was set.
    const QString name = connectionName + QStringLiteral("-admin");
    try {
        // The handle lives inside the try block so that it is gone before removeDatabase(), which
        // needs a connection that nobody uses any more. The catch block removes the name on
        // failure too, then passes the exception on.
        QSqlDatabase admin = appserver::storage::openDatabase(*clusterUrl(), name);
        exec(admin, statement);
    } catch (...) {
        QSqlDatabase::removeDatabase(name);
        throw;
    }
    QSqlDatabase::removeDatabase(name);
}

// Branches and companies come first, then programmes, flights and classes, so a row follows the
// ones it names. The inserts list no columns, so their values must keep to the schema's column
// order. Flight 1234/01 of programme 0000000001 appears on two dates, and only DTDECOLVOO tells
// its rows and their classes apart.
const char* const fixture[] = {
    "INSERT INTO FILIAL VALUES ('GRU', 'Guarulhos')",
    "INSERT INTO FILIAL VALUES ('GIG', 'Galeão')",
    "INSERT INTO COMPANHIA VALUES ('0101', 'ATL', 'Atlântica Linhas Aéreas')",
    "INSERT INTO COMPANHIA VALUES ('0102', 'CRZ', 'Cruzeiro do Sul')",
    "INSERT INTO CIAFILI VALUES ('0101', 'GRU')",
    "INSERT INTO CIAFILI VALUES ('0102', 'GRU')",
    "INSERT INTO CIAFILI VALUES ('0101', 'GIG')",
    "INSERT INTO BASE VALUES ('SBGR', 'GRU', 'Guarulhos')",
    "INSERT INTO BASE VALUES ('SBGL', 'GIG', 'Galeão')",
    "INSERT INTO BASE VALUES ('SBRF', 'REC', 'Recife')",
    "INSERT INTO PROGSERV VALUES ('GRU', '0000000001', '0101', '2025-03-10 00:00:00',"
    " '2025-03-12 00:00:00', 'P', NULL)",
    "INSERT INTO PROGSERV VALUES ('GRU', '0000000002', '0101', '2025-03-11 08:30:00',"
    " '2025-03-15 00:00:00', 'P', NULL)",
    "INSERT INTO PROGSERV VALUES ('GRU', '0000000003', '0101', '2025-03-10 00:00:00',"
    " '2025-03-10 00:00:00', 'C', '2025-03-01 09:00:00')",
    "INSERT INTO PROGSERV VALUES ('GRU', '0000000004', '0102', '2025-03-10 00:00:00',"
    " '2025-03-10 00:00:00', 'P', NULL)",
    "INSERT INTO PROGSERV VALUES ('GIG', '0000000005', '0101', '2025-03-10 00:00:00',"
    " '2025-03-10 00:00:00', 'P', NULL)",
    "INSERT INTO PROGSERV VALUES ('GRU', '0000000006', '0101', '2025-03-20 00:00:00',"
    " '2025-03-21 00:00:00', 'P', NULL)",
    "INSERT INTO VOOPROGSERV VALUES ('GRU', '0000000001', '1234', '01', '2025-03-10 14:35:00',"
    " 'SBGR', 'SBRF', 87.5, 1)",
    "INSERT INTO VOOPROGSERV VALUES ('GRU', '0000000001', '1234', '01', '2025-03-11 00:00:00',"
    " 'SBGR', 'SBRF', 60, 2)",
    "INSERT INTO VOOPROGSERV VALUES ('GRU', '0000000001', '5678', '02', '2025-03-12 06:05:00',"
    " 'SBGR', 'SBGL', 91.25, 1.5)",
    "INSERT INTO VOOPROGSERV VALUES ('GRU', '0000000002', '4321', '01', '2025-03-11 08:30:00',"
    " 'SBGR', 'SBGL', 70, 1)",
    "INSERT INTO VOOPROGSERV VALUES ('GRU', '0000000003', '9999', '01', '2025-03-10 10:00:00',"
    " 'SBGR', 'SBRF', 50, 1)",
    "INSERT INTO VOOPROGSERV VALUES ('GRU', '0000000004', '2222', '01', '2025-03-10 10:00:00',"
    " 'SBGR', 'SBGL', 80, 1)",
    "INSERT INTO VOOPROGSERV VALUES ('GIG', '0000000005', '1111', '01', '2025-03-10 10:00:00',"
    " 'SBGL', 'SBGR', 75, 1)",
    "INSERT INTO SIGLACOMP VALUES ('GRU', '0000000001', '1234', '01', '2025-03-10 14:35:00',"
    " 'C', 2, 12)",
    "INSERT INTO SIGLACOMP VALUES ('GRU', '0000000001', '1234', '01', '2025-03-10 14:35:00',"
    " 'Y', 5, 140)",
    "INSERT INTO SIGLACOMP VALUES ('GRU', '0000000001', '1234', '01', '2025-03-11 00:00:00',"
    " 'C', 0, 8)",
    "INSERT INTO SIGLACOMP VALUES ('GRU', '0000000001', '1234', '01', '2025-03-11 00:00:00',"
    " 'W', 1, 30)",
    "INSERT INTO SIGLACOMP VALUES ('GRU', '0000000001', '1234', '01', '2025-03-11 00:00:00',"
    " 'Y', 3, 120)",
    "INSERT INTO SIGLACOMP VALUES ('GRU', '0000000001', '5678', '02', '2025-03-12 06:05:00',"
    " 'C', 1, 10)",
    "INSERT INTO SIGLACOMP VALUES ('GRU', '0000000001', '5678', '02', '2025-03-12 06:05:00',"
    " 'Y', 2, 100)",
    "INSERT INTO SIGLACOMP VALUES ('GRU', '0000000002', '4321', '01', '2025-03-11 08:30:00',"
    " 'Y', 0, 90)",
};

} // namespace

bool TestDatabase::available(const QString& backend) {
    // SQLite needs no setting. Any other name is taken for PostgreSQL, here and in the
    // constructor, and a malformed cluster URL throws from here.
    return backend == QLatin1String("sqlite") || clusterUrl().has_value();
}

TestDatabase::TestDatabase(const QString& backend, const QString& programName)
    : connectionName_(QStringLiteral("test-%1").arg(backend)) {
    if (backend == QLatin1String("sqlite")) {
        // The file lies in the temporary folder, which removes it when the object goes away.
        url_.path = dir_.filePath(QStringLiteral("server.db"));
    } else {
        const auto cluster = clusterUrl();
        if (!cluster) {
            throw std::runtime_error("MAC_TEST_PG_URL is not set");
        }
        // One database per test program and process, so programs run side by side.
        pgDatabase_ =
            QStringLiteral("mac_%1_%2").arg(programName).arg(QCoreApplication::applicationPid());
        // Program "calls" in process 4242 gets mac_calls_4242. The name stands unquoted in the
        // statement, and PostgreSQL folds unquoted names to lower case, so programName should hold
        // only lower-case letters, digits and underscores to match the name in url_.
        onCluster(connectionName_, QStringLiteral("CREATE DATABASE %1").arg(pgDatabase_));
        // Everything but the database name is taken over from the cluster's URL.
        url_ = *cluster;
        url_.database = pgDatabase_;
    }
    db_ = appserver::storage::openDatabase(url_, connectionName_);
    appserver::storage::createSchema(db_);
}

TestDatabase::~TestDatabase() {
    db_.close();
    // db_ is a member and would outlive this body, so it is emptied by hand: removeDatabase()
    // expects no handle to be left on the connection.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
    if (!pgDatabase_.isEmpty()) {
        // An exception that left a destructor would end the program, so a failed drop is only
        // logged. On SQLite the name is empty and there is nothing to drop.
        try {
            // FORCE ends the sessions still open on the database, such as a server's; without it
            // PostgreSQL would refuse to drop it.
            onCluster(connectionName_,
                      QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDatabase_));
        } catch (const std::exception& failure) {
            qWarning("test database %s left behind: %s", qPrintable(pgDatabase_), failure.what());
        }
    }
}

QString TestDatabase::urlText() const {
    return url_.display();
}

void TestDatabase::reset() {
    // Goes the other way round from the fixture, emptying classes and flights before programmes,
    // and programmes before companies and branches, so no row is left naming a deleted one.
    for (const char* table : {"AUDITPROGSERV", "SIGLACOMP", "VOOPROGSERV", "PROGSERV", "CIAFILI",
                              "BASE", "COMPANHIA", "FILIAL"}) {
        exec(db_, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    for (const char* statement : fixture) {
        // The fixture has accented names in UTF-8; read as Latin-1, the ã of Galeão would become
        // two characters.
        exec(db_, QString::fromUtf8(statement));
    }
}

QString TestDatabase::snapshot() {
    QString text;
    // The ORDER BY is what makes two snapshots comparable: without it the database may return
    // unchanged rows in another order. CIAFILI and BASE are not read, so a change there does not
    // show.
    for (const char* select :
         {"SELECT * FROM PROGSERV ORDER BY CDFILIAL, NRPROGSERV",
          "SELECT * FROM VOOPROGSERV ORDER BY CDFILIAL, NRPROGSERV, NRVOO, CDTRECHO, DTDECOLVOO",
          "SELECT * FROM SIGLACOMP ORDER BY CDFILIAL, NRPROGSERV, NRVOO, CDTRECHO, DTDECOLVOO,"
          " SGCLASSE",
          "SELECT * FROM FILIAL ORDER BY CDFILIAL", "SELECT * FROM COMPANHIA ORDER BY CDCIA",
          "SELECT * FROM AUDITPROGSERV ORDER BY DTREGISTRO, CDFILIAL, NRPROGSERV, NRVOO"}) {
        QSqlQuery query =
            runBound(db_, QString::fromLatin1(select), QString::fromLatin1(select), {});
        while (query.next()) {
            for (int c = 0; c < query.record().count(); ++c) {
                // Each value is closed by a bar, as in "GRU|Guarulhos|", so neighbouring values
                // cannot run together. NULL and an empty text both come out as nothing before the
                // bar.
                text += query.value(c).toString() + QLatin1Char('|');
            }
            text += QLatin1Char('\n');
        }
    }
    return text;
}

QString TestDatabase::status(const QString& branch, const QString& number) {
    QSqlQuery query = runBound(
        db_, QStringLiteral("status"),
        QStringLiteral("SELECT IDSITUACAO FROM PROGSERV WHERE CDFILIAL = ? AND NRPROGSERV = ?"),
        {branch, number});
    // A programme whose IDSITUACAO is NULL would also give an empty string, so the result alone
    // does not tell it from a missing one.
    return query.next() ? query.value(0).toString() : QString();
}

int TestDatabase::count(const QString& table) {
    QSqlQuery query =
        runBound(db_, table, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), {});
    return query.next() ? query.value(0).toInt() : -1;
}
