// mac-appserver's command line: demo data, the export to a desk's local database, and
// arguments it refuses.
#include "access/accesstoken.h"
#include "access/desklist.h"
#include "administration/demoseed.h"
#include "administration/serversettings.h"
#include "backends.h"
#include "serverprocess.h"
#include "storage/boundquery.h"
#include "testdatabase.h"

#include "portuguese/operatorerror.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUrl>

namespace {

using appserver::storage::runBound;

int scalar(QSqlDatabase& db, const QString& select) {
    QSqlQuery query = runBound(db, select, select, {});
    return query.next() ? query.value(0).toInt() : -1;
}

QStringList rows(QSqlDatabase& db, const QString& select) {
    QSqlQuery query = runBound(db, select, select, {});
    QStringList result;
    while (query.next()) {
        QStringList values;
        for (int c = 0; c < query.record().count(); ++c) {
            values.append(query.value(c).toString());
        }
        result.append(values.join(QLatin1Char('|')));
    }
    return result;
}

} // namespace

class tst_appserver_commandline : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { Backends::addRows(); }
    void init() {
        Backends::Backend* backend = nullptr;
        MAC_USE_BACKEND(backends_, backend);
        database_ = backend->database.get();
    }
    void cleanupTestCase() { backends_.clear(); }

    void demoDataIsConsistent() {
        QCOMPARE(runServerCommand({"--db", database_->urlText(), "--seed-demo=6", "--seed-only"}),
                 0);
        QSqlDatabase& db = database_->db();
        QVERIFY(scalar(db, "SELECT COUNT(*) FROM FILIAL WHERE CDFILIAL = 'GRU1'") == 1);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM FILIAL WHERE LENGTH(CDFILIAL) <> 4"), 0);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM COMPANHIA WHERE LENGTH(CDCIA) <> 4"), 0);
        // Every programme has one to six flights (none for no flights asked), all inside
        // its period, and every flight two to four classes.
        QVERIFY(scalar(db, "SELECT COUNT(*) FROM PROGSERV WHERE IDSITUACAO = 'P'") > 10);
        QVERIFY(scalar(db, "SELECT COUNT(*) FROM PROGSERV WHERE IDSITUACAO = 'C'") > 0);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM PROGSERV P WHERE NOT EXISTS (SELECT 1 FROM"
                            " VOOPROGSERV V WHERE V.CDFILIAL = P.CDFILIAL AND"
                            " V.NRPROGSERV = P.NRPROGSERV)"),
                 0);
        QCOMPARE(scalar(db, "SELECT MAX(N) FROM (SELECT COUNT(*) AS N FROM VOOPROGSERV"
                            " GROUP BY CDFILIAL, NRPROGSERV) X"),
                 6);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM VOOPROGSERV V JOIN PROGSERV P ON"
                            " P.CDFILIAL = V.CDFILIAL AND P.NRPROGSERV = V.NRPROGSERV"
                            " WHERE SUBSTR(V.DTDECOLVOO, 1, 10) < SUBSTR(P.DTDECOLINI, 1, 10)"
                            " OR SUBSTR(V.DTDECOLVOO, 1, 10) > SUBSTR(P.DTDECOLFIN, 1, 10)"),
                 0);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM (SELECT COUNT(S.SGCLASSE) AS N FROM"
                            " VOOPROGSERV V LEFT JOIN SIGLACOMP S ON S.CDFILIAL = V.CDFILIAL AND"
                            " S.NRPROGSERV = V.NRPROGSERV AND S.NRVOO = V.NRVOO AND"
                            " S.CDTRECHO = V.CDTRECHO AND S.DTDECOLVOO = V.DTDECOLVOO"
                            " GROUP BY V.CDFILIAL, V.NRPROGSERV, V.NRVOO, V.CDTRECHO,"
                            " V.DTDECOLVOO) X WHERE N < 2 OR N > 4"),
                 0);
        QVERIFY(scalar(db, "SELECT COUNT(*) FROM VOOPROGSERV WHERE DTDECOLVOO LIKE '% 00:00:00'") >
                0);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM VOOPROGSERV WHERE VRPEROCUPACAO <= 0 OR"
                            " VRPEROCUPACAO > 100 OR QTDIASPROD <= 0"),
                 0);
    }

    // --help shows "--seed-demo <VOOS>"; the value may follow with a blank or with "=", and
    // a bare --seed-demo takes the default of 12.
    void seedDemoSizeInEveryForm_data() {
        QTest::addColumn<QStringList>("seeding");
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");
        QTest::newRow("bare, last") << QStringList{"--seed-only", "--seed-demo"} << 7 << 12;
        QTest::newRow("bare, an option after")
            << QStringList{"--seed-demo", "--seed-only"} << 7 << 12;
        QTest::newRow("value after a blank")
            << QStringList{"--seed-demo", "3", "--seed-only"} << 3 << 3;
        QTest::newRow("value after =") << QStringList{"--seed-demo=3", "--seed-only"} << 3 << 3;
    }
    void seedDemoSizeInEveryForm() {
        QFETCH(QStringList, seeding);
        QFETCH(int, least);
        QFETCH(int, most);
        QString output;
        QCOMPARE(runServerCommand(QStringList{"--db", database_->urlText()} + seeding, &output), 0);
        const int largest =
            scalar(database_->db(), "SELECT MAX(N) FROM (SELECT COUNT(*) AS N FROM"
                                    " VOOPROGSERV GROUP BY CDFILIAL, NRPROGSERV) X");
        QVERIFY2(largest >= least && largest <= most, qPrintable(QString::number(largest)));
    }

    void environmentNamesTheDatabase() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MAC_APPSERVER_DB"), database_->urlText());
        QCOMPARE(runServerCommand({"--seed-demo=2", "--seed-only"}, nullptr, environment), 0);
        QCOMPARE(database_->count(QStringLiteral("FILIAL")), 10);
    }

    void sameDaySameData() {
        const QDate day(2025, 3, 1);
        appserver::administration::seedDemo(database_->db(), 5, day);
        const QString first = database_->snapshot();
        appserver::administration::seedDemo(database_->db(), 5, day);
        QCOMPARE(database_->snapshot(), first);
    }

    // The export replaces the local tables' rows with the server's, also where the desk's
    // schema links them with foreign keys.
    void exportReplacesTheLocalMasterData() {
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("local.db"));
        {
            QSqlDatabase db = appserver::storage::openDatabase(
                {appserver::storage::DatabaseUrl::Kind::Sqlite, local}, QStringLiteral("local"));
            for (const char* statement :
                 {"CREATE TABLE FILIAL (CDFILIAL VARCHAR(4) PRIMARY KEY, NMFILIAL VARCHAR(30))",
                  "CREATE TABLE COMPANHIA (CDCIA VARCHAR(4) PRIMARY KEY, SGCIA VARCHAR(5),"
                  " NMCIA VARCHAR(50))",
                  "CREATE TABLE CIAFILI (CDCIA VARCHAR(4) REFERENCES COMPANHIA (CDCIA),"
                  " CDFILIAL VARCHAR(4) REFERENCES FILIAL (CDFILIAL))",
                  "INSERT INTO FILIAL VALUES ('OLD', 'Antiga')",
                  "INSERT INTO COMPANHIA VALUES ('9999', 'OLD', 'Antiga')",
                  "INSERT INTO CIAFILI VALUES ('9999', 'OLD')"}) {
                runBound(db, statement, statement, {});
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("local"));
        QString output;
        QCOMPARE(runServerCommand(
                     {"--db", database_->urlText(), "--export-local", "sqlite:" + local}, &output),
                 0);
        QSqlDatabase db = appserver::storage::openDatabase(
            {appserver::storage::DatabaseUrl::Kind::Sqlite, local}, QStringLiteral("local"));
        for (const char* select : {"SELECT CDFILIAL, NMFILIAL FROM FILIAL ORDER BY 1",
                                   "SELECT CDCIA, SGCIA, NMCIA FROM COMPANHIA ORDER BY 1",
                                   "SELECT CDCIA, CDFILIAL FROM CIAFILI ORDER BY 1, 2"}) {
            QCOMPARE(rows(db, select), rows(database_->db(), select));
        }
        QCOMPARE(rows(db, "SELECT CDCIA, CDFILIAL FROM CIAFILI ORDER BY 1, 2"),
                 (QStringList{"0101|GIG", "0101|GRU", "0102|GRU"}));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("local"));
    }

    // The audit only reads: a database the server never prepared is refused, not given the
    // server's tables.
    void auditLeavesAnUnpreparedDatabaseAlone() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.db"));
        const appserver::storage::DatabaseUrl url{appserver::storage::DatabaseUrl::Kind::Sqlite,
                                                  path};
        {
            QSqlDatabase db = appserver::storage::openDatabase(url, QStringLiteral("other"));
            runBound(db, "create", "CREATE TABLE OUTRA (X INTEGER)", {});
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QString output;
        QCOMPARE(runServerCommand({"--db", "sqlite:" + path, "--audit"}, &output), 1);
        QVERIFY2(output.contains(QStringLiteral("não tem as tabelas do servidor")),
                 qPrintable(output));
        {
            QSqlDatabase db = appserver::storage::openDatabase(url, QStringLiteral("other"));
            QCOMPARE(db.tables(), QStringList{"OUTRA"});
            QCOMPARE(scalar(db, "PRAGMA user_version"), 0);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }

    void refusedArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("listen without a port") << QStringList{"--listen", "127.0.0.1"};
        QTest::newRow("listen on a port out of range")
            << QStringList{"--listen", "127.0.0.1:70000"};
        QTest::newRow("listen on a host name") << QStringList{"--listen", "example.com:7000"};
        QTest::newRow("unknown database engine") << QStringList{"--db", "mysql://a@b/c"};
        QTest::newRow("negative demo size") << QStringList{"--seed-demo=-1"};
        QTest::newRow("demo size not a number") << QStringList{"--seed-demo", "many"};
        QTest::newRow("seed-only without seeding") << QStringList{"--seed-only"};
        QTest::newRow("no workers") << QStringList{"--workers", "0"};
        QTest::newRow("negative poll budget") << QStringList{"--poll-spin-us", "-1"};
        QTest::newRow("poll budget past 10 ms") << QStringList{"--poll-spin-us", "10001"};
        QTest::newRow("workers past the most") << QStringList{"--workers", "1000"};
        QTest::newRow("hello deadline of no time") << QStringList{"--hello-timeout-ms", "0"};
        QTest::newRow("lock wait of no time") << QStringList{"--db-lock-timeout-ms", "0"};
        QTest::newRow("statement time past an hour")
            << QStringList{"--db-statement-timeout-ms", "3600001"};
        QTest::newRow("missing value") << QStringList{"--max-connections"};
        QTest::newRow("value on a switch") << QStringList{"--seed-only=1"};
        QTest::newRow("unknown option") << QStringList{"--verbose"};
        QTest::newRow("stray argument") << QStringList{"server.db"};
        QTest::newRow("new desk without branches") << QStringList{"--new-desk", "balcao-07"};
        QTest::newRow("new desk with a blank")
            << QStringList{"--new-desk", "balcao 07", "--branches", "GRU1"};
        QTest::newRow("new desk, bad branches")
            << QStringList{"--new-desk", "balcao-07", "--branches", "GRU1;GIG1"};
        QTest::newRow("desk list unreadable") << QStringList{"--desks-file", "/nonexistent"};
        QTest::newRow("client authority without TLS")
            << QStringList{"--tls-client-ca", "/nonexistent.pem"};
        QTest::newRow("audit and export") << QStringList{"--audit", "--export-local", "sqlite:x"};
        QTest::newRow("audit and demo data") << QStringList{"--audit", "--seed-demo=2"};
    }
    void refusedArguments() {
        QFETCH(QStringList, arguments);
        QString output;
        QCOMPARE(runServerCommand(arguments, &output), 2);
        QVERIFY2(output.startsWith(QStringLiteral("mac-appserver: ")), qPrintable(output));
        // Qt's English wording, had Qt's own texts not been replaced.
        for (const char* english : {"Unknown", "Missing", "Unexpected", "value", "option"}) {
            QVERIFY2(!output.contains(QLatin1String(english)), qPrintable(output));
        }
    }

    // A command line is visible to every user of the machine; the environment is not.
    void passwordOnlyFromTheEnvironment_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<bool>("accepted");
        const QString url = "postgresql://mac:segredo@127.0.0.1/mac07000";
        QTest::newRow("--db") << QStringList{"--db", url} << "" << false;
        QTest::newRow("--export-local") << QStringList{"--export-local", url} << "" << false;
        QTest::newRow("MAC_APPSERVER_DB") << QStringList{} << url << true;
    }
    void passwordOnlyFromTheEnvironment() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(bool, accepted);
        QCommandLineParser parser;
        parser.addOptions(appserver::administration::serverOptions());
        QVERIFY(parser.parse(QStringList{"mac-appserver"} + arguments));
        QProcessEnvironment variables;
        variables.insert("MAC_APPSERVER_DB", environment);
        try {
            const appserver::administration::ServerSettings settings =
                appserver::administration::resolveSettings(parser, variables);
            QVERIFY(accepted);
            QCOMPARE(settings.database.password, "segredo");
        } catch (const portuguese::OperatorError& refused) {
            const QString text = QString::fromUtf8(refused.what());
            QVERIFY2(!accepted, qPrintable(text));
            QVERIFY2(text.contains("PGPASSWORD") && !text.contains("segredo"), qPrintable(text));
        }
    }

    void helpListsTheOptionsTheirDefaultsAndTheEnvironment() {
        QString output;
        QCOMPARE(runServerCommand({"--help"}, &output), 0);
        QVERIFY2(output.startsWith(QStringLiteral("Uso: mac-appserver [opções]")),
                 qPrintable(output));
        for (const char* option : {"--listen", "--db", "--seed-demo", "--export-local",
                                   "--hello-timeout-ms", "--max-awaiting-hello", "--version"}) {
            QVERIFY2(output.contains(QLatin1String(option)), option);
        }
        for (const char* variable : {"MAC_APPSERVER_LISTEN", "MAC_APPSERVER_DB",
                                     "MAC_APPSERVER_TOKEN", "PGPASSWORD", "TZ"}) {
            QVERIFY2(output.contains(QLatin1String(variable)), variable);
        }
        for (const QCommandLineOption& option : appserver::administration::serverOptions()) {
            QVERIFY2(option.description().contains(QStringLiteral("padrão")),
                     qPrintable(option.names().first()));
        }
    }

    // What an administrator needs to fix it: what was tried and the driver's own words,
    // never the password.
    void databaseFailureAtStartUpSaysWhatWasTried_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("tried");
        QTest::newRow("SQLite file in a missing folder")
            << QStringLiteral("sqlite:/nonexistent/folder/server.db")
            << QStringList{"SQLite", "arquivo /nonexistent/folder/server.db"};
        QTest::newRow("PostgreSQL not running")
            << QStringLiteral("postgresql://ninguem:segredo-x@127.0.0.1:1/nenhum")
            << QStringList{"servidor 127.0.0.1", "porta 1", "banco nenhum", "usuário ninguem"};
        QTest::newRow("PostgreSQL, neither of two hosts running")
            << QStringLiteral("postgresql://ninguem:segredo-x@127.0.0.1:1,127.0.0.1:2/nenhum"
                              "?target_session_attrs=read-write")
            << QStringList{"servidores 127.0.0.1:1,127.0.0.1:2", "banco nenhum", "usuário ninguem",
                           "target_session_attrs=read-write", "port 2"};
        const QUrl test(qEnvironmentVariable("MAC_TEST_PG_URL"));
        if (test.isValid() && !test.host().isEmpty()) {
            QUrl unknown = test;
            unknown.setPassword(QStringLiteral("segredo-x"));
            unknown.setPath(QStringLiteral("/nao_existe"));
            QTest::newRow("PostgreSQL, unknown database")
                << unknown.toString()
                << QStringList{QStringLiteral("servidor ") + test.host(),
                               QStringLiteral("banco nao_existe"), QStringLiteral("nao_existe\"")};
        }
    }
    void databaseFailureAtStartUpSaysWhatWasTried() {
        QFETCH(QString, url);
        QFETCH(QStringList, tried);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MAC_APPSERVER_DB"), url);
        environment.remove(QStringLiteral("PGPASSWORD"));
        QString output;
        // A free port: the address is bound before the database is opened.
        QCOMPARE(runServerCommand({"--listen", "127.0.0.1:0"}, &output, environment), 1);
        for (const QString& part : tried) {
            QVERIFY2(output.contains(part), qPrintable(output));
        }
        const QString driverText = output.section(QStringLiteral("): "), 1).trimmed();
        QVERIFY2(!driverText.isEmpty(), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("segredo-x")), qPrintable(output));
    }

    // The token goes to the administrator once; the line to add holds only its digest, and
    // the desk list takes it as it is.
    void newDeskPrintsItsTokenAndItsLine() {
        QStringList tokens;
        for (int run = 0; run < 2; ++run) {
            QString output;
            QCOMPARE(
                runServerCommand({"--new-desk", "balcao-07", "--branches", "GRU1,GRU2"}, &output),
                0);
            const QRegularExpressionMatch printed =
                QRegularExpression("^token da estação balcao-07: ([A-Za-z0-9_-]{43})\n"
                                   "linha para a lista de estações: (balcao-07 GRU1,GRU2 "
                                   "sha256:([0-9a-f]{64}))\n$")
                    .match(output);
            QVERIFY2(printed.hasMatch(), qPrintable(output));
            QCOMPARE(
                printed.captured(3),
                QString::fromLatin1(appserver::access::tokenDigest(printed.captured(1)).toHex()));
            const auto table = appserver::access::parseDeskList(printed.captured(2).toUtf8());
            QVERIFY(std::holds_alternative<appserver::access::DeskTable>(table));
            const appserver::access::DeskEntry* desk =
                std::get<appserver::access::DeskTable>(table).byTokenDigest(
                    appserver::access::tokenDigest(printed.captured(1)));
            QVERIFY(desk && desk->grants("GRU2") && !desk->grants("BSB1"));
            tokens.append(printed.captured(1));
        }
        QVERIFY(tokens.at(0) != tokens.at(1));
    }

    void versionNamesTheProgram() {
        QString output;
        QCOMPARE(runServerCommand({"--version"}, &output), 0);
        QVERIFY2(QRegularExpression(QStringLiteral("^mac-appserver \\d+\\.\\d+\\.\\d+\n$"))
                     .match(output)
                     .hasMatch(),
                 qPrintable(output));
    }

private:
    Backends backends_{QStringLiteral("commandline"), std::nullopt};
    TestDatabase* database_ = nullptr;
};

QTEST_GUILESS_MAIN(tst_appserver_commandline)
#include "tst_appserver_commandline.moc"
