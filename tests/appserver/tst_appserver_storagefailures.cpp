// What the server's log says of a SQLite failure: the step, the engine's code and its
// own words, for a failed statement and for a failed commit alike (Qt's driver gives a
// commit's failure no code).
#include "storage/boundquery.h"
#include "storage/databaseconnection.h"
#include "storage/storageerror.h"
#include "storage/transaction.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class tst_appserver_storagefailures : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QSqlDatabase db_;

private Q_SLOTS:
    void initTestCase() {
        appserver::storage::DatabaseUrl url;
        url.path = dir_.filePath(QStringLiteral("falhas.db"));
        db_ = appserver::storage::openDatabase(url, QStringLiteral("falhas"));
        // A deferred key is checked only at the commit, which then fails.
        appserver::storage::runPlain(db_, QStringLiteral("criar"),
                                     QStringLiteral("CREATE TABLE PAI (ID INTEGER PRIMARY KEY)"));
        appserver::storage::runPlain(
            db_, QStringLiteral("criar"),
            QStringLiteral("CREATE TABLE FILHO (ID INTEGER REFERENCES PAI (ID)"
                           " DEFERRABLE INITIALLY DEFERRED)"));
    }

    void cleanupTestCase() {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("falhas"));
    }

    void failuresCarryTheEnginesCodeAndWords_data() {
        QTest::addColumn<bool>("atCommit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("statement")
            << false
            << "ler: erro do banco de dados (tipo 2, código 1): no such table: INEXISTENTE";
        QTest::newRow("commit") << true
                                << "confirmar a transação: erro do banco de dados (tipo 3, código "
                                   "787): FOREIGN KEY constraint failed";
    }

    void failuresCarryTheEnginesCodeAndWords() {
        QFETCH(bool, atCommit);
        QFETCH(QString, expected);
        QString text;
        try {
            appserver::storage::Transaction transaction(db_);
            if (atCommit) {
                appserver::storage::runPlain(db_, QStringLiteral("gravar"),
                                             QStringLiteral("INSERT INTO FILHO VALUES (7)"));
                transaction.commit();
            } else {
                appserver::storage::runPlain(db_, QStringLiteral("ler"),
                                             QStringLiteral("SELECT 1 FROM INEXISTENTE"));
            }
        } catch (const appserver::storage::StorageError& failure) {
            text = QString::fromUtf8(failure.what());
        }
        QCOMPARE(text, expected);
        // Nothing of the failed transaction stays behind.
        QSqlQuery rows(db_);
        QVERIFY(rows.exec(QStringLiteral("SELECT COUNT(*) FROM FILHO")) && rows.next());
        QCOMPARE(rows.value(0).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_appserver_storagefailures)
#include "tst_appserver_storagefailures.moc"
