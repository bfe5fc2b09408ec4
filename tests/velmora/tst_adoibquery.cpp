// Local-database queries: bound parameters only, fields matched whatever case the database
// gives its columns, and database errors that say what went wrong.
#include "vcl/exceptions.h"
#include "velmora/adoibquery.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Runs parameterised queries against a temporary SQLite file that holds two branches. initTestCase
// opens the named connection and fills the table before the other slots run; each test then gets
// its own query from branchQuery, sets the parameter where it needs one, and calls Open.
// branchCount reads the table with a plain QSqlQuery, so its answer does not depend on the class
// being tested.
class tst_velmora_adoibquery : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    const QString connection_ = QStringLiteral("local");

    // The SELECT spells its columns in lower case and the declared fields in upper case, and which
    // spelling comes back is up to the database. The two SQL entries need white space between them
    // when joined, or FILIAL and WHERE would run together.
    velmora::TADOIBQuery* branchQuery(QObject* owner) {
        auto* q = new velmora::TADOIBQuery(owner, QStringLiteral("qryVdFilial"));
        q->SetConnection(connection_);
        q->SQL = {QStringLiteral("SELECT cdfilial, nmfilial FROM FILIAL"),
                  QStringLiteral("WHERE (CDFILIAL = :P_CDFILIAL) ORDER BY CDFILIAL")};
        q->DeclareFields({velmora::TADOIBStringField(QStringLiteral("CDFILIAL"), 4, "Código"),
                          velmora::TADOIBStringField(QStringLiteral("NMFILIAL"), 30, "Nome")});
        return q;
    }

    int branchCount() {
        QSqlQuery count(QSqlDatabase::database(connection_));
        count.exec(QStringLiteral("SELECT COUNT(*) FROM FILIAL"));
        count.next();
        return count.value(0).toInt();
    }

private Q_SLOTS:
    void initTestCase() {
        // The connection is added under a name, not as the default one, so the query and
        // branchCount both have to give that same name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(dir_.filePath(QStringLiteral("local.db")));
        QVERIFY(db.open());
        QSqlQuery sql(db);
        QVERIFY(sql.exec(QStringLiteral("CREATE TABLE FILIAL (CDFILIAL VARCHAR(4) PRIMARY KEY, "
                                        "NMFILIAL VARCHAR(30))")));
        QVERIFY(sql.exec(QStringLiteral("INSERT INTO FILIAL VALUES ('0001', 'Guarulhos'), "
                                        "('0002', 'Galeão')")));
    }

    void findsByBoundParameter() {
        QObject owner;
        auto* q = branchQuery(&owner);
        q->ParamByName(QStringLiteral("P_CDFILIAL")).SetAsString(QStringLiteral("0002"));
        q->Open();
        QVERIFY(!q->IsEmpty());
        QCOMPARE(q->FieldByName(QStringLiteral("NMFILIAL"))->AsString(), QStringLiteral("Galeão"));
        q->Close();
        // A closed query counts as empty, even though it had found a row just before.
        QVERIFY(q->IsEmpty());
    }

    void injectionFindsNothingAndChangesNothing_data() {
        QTest::addColumn<QString>("value");
        // Pasted between quotes, this value would give CDFILIAL = '' OR '1'='1', which holds for
        // both rows. Bound, it is one long text that equals neither 0001 nor 0002.
        QTest::newRow("or true") << "' OR '1'='1";
        QTest::newRow("stacked") << "0001'; DELETE FROM FILIAL; --";
        QTest::newRow("comment") << "0001' --";
    }
    void injectionFindsNothingAndChangesNothing() {
        QFETCH(QString, value);
        QObject owner;
        auto* q = branchQuery(&owner);
        q->ParamByName(QStringLiteral("P_CDFILIAL")).SetAsString(value);
        q->Open();
        QVERIFY(q->IsEmpty());
        QCOMPARE(branchCount(), 2);
    }

    void unknownParameterIsAnError() {
        QObject owner;
        // The name is checked when the parameter is asked for, before Open; the SQL has P_CDFILIAL
        // alone.
        QVERIFY_THROWS_EXCEPTION(vcl::Exception,
                                 branchQuery(&owner)->ParamByName(QStringLiteral("P_OUTRO")));
    }

    void databaseErrorCarriesTheDatabaseMessage() {
        QObject owner;
        auto* q = branchQuery(&owner);
        q->SQL = {QStringLiteral("SELECT CDFILIAL, NMFILIAL FROM TABELA_AUSENTE")};
        try {
            q->Open();
            QFAIL("a query on a missing table opened");
        } catch (const vcl::Exception& e) {
            // The table name appears in the SQL and in SQLite's own message, so finding it shows
            // that the error keeps the detail behind its fixed opening words.
            QVERIFY2(e.Message().contains(QStringLiteral("TABELA_AUSENTE")),
                     qPrintable(e.Message()));
            QVERIFY(e.Message().startsWith(QStringLiteral("Erro no banco de dados local")));
        }
    }
};

QTEST_MAIN(tst_velmora_adoibquery)
#include "tst_adoibquery.moc"
