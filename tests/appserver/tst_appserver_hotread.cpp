// The serving path's hot reads on both engines: the rows, texts and numbers Qt SQL reads
// from the same statement, NULL, a question mark that is no placeholder, a failure named by
// its step, a store whose connection was closed and opened again after its reads were
// prepared (closed, not left open), and no statement left on the database's
// server by a read that is gone.
#include "backends.h"
#include "modules/programmestore.h"
#include "storage/hotread.h"
#include "storage/storageerror.h"
#include "testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

const QString kClasses =
    QStringLiteral("SELECT SGCLASSE, QTPAXSBYCVS, QTTOTPAXCVS FROM SIGLACOMP WHERE CDFILIAL = ?"
                   " ORDER BY NRPROGSERV, NRVOO, DTDECOLVOO, SGCLASSE");

} // namespace

class tst_appserver_hotread : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { Backends::addRows(); }
    void init() {
        Backends::Backend* backend = nullptr;
        MAC_USE_BACKEND(backends_, backend);
        database_ = backend->database.get();
    }
    void cleanupTestCase() { backends_.clear(); }

    void readsWhatQtSqlReads() {
        QSqlQuery qt(database_->db());
        QVERIFY(qt.prepare(kClasses));
        qt.addBindValue(QStringLiteral("GRU"));
        QVERIFY(qt.exec());
        QStringList expected;
        while (qt.next()) {
            expected << QStringLiteral("%1|%2|%3")
                            .arg(qt.value(0).toString())
                            .arg(qt.value(1).toDouble())
                            .arg(qt.value(2).toDouble());
        }
        QVERIFY(expected.size() > 3);
        appserver::storage::HotRead read(database_->db(), QStringLiteral("ler"), kClasses);
        for (int run = 0; run < 2; ++run) { // a second run starts from the first row again
            read.run({QStringLiteral("GRU")});
            QStringList rows;
            QStringList shared;
            wire::RecentTexts recent; // the texts of earlier rows, shared where they repeat
            while (read.next()) {
                rows << QStringLiteral("%1|%2|%3")
                            .arg(read.text(0))
                            .arg(read.number(1))
                            .arg(read.number(2));
                shared << QStringLiteral("%1|%2|%3")
                              .arg(read.text(0, recent))
                              .arg(read.number(1))
                              .arg(read.number(2));
            }
            QCOMPARE(rows, expected);
            QCOMPARE(shared, expected);
        }
    }

    void nullIsANullTextAndZero() {
        const QString statement =
            QStringLiteral("SELECT DTCANCEL, DTCANCEL FROM PROGSERV WHERE CDFILIAL = ? AND "
                           "NRPROGSERV = ?");
        appserver::storage::HotRead read(database_->db(), QStringLiteral("ler"), statement);
        read.run({QStringLiteral("GRU"), QStringLiteral("0000000001")});
        QVERIFY(read.next());
        QVERIFY(read.text(0).isNull());
        wire::RecentTexts recent;
        QVERIFY(read.text(0, recent).isNull());
        QCOMPARE(read.number(1), 0.0);
        QVERIFY(!read.next());
    }

    void aQuestionMarkInALiteralIsNoPlaceholder() {
        appserver::storage::HotRead read(
            database_->db(), QStringLiteral("ler"),
            QStringLiteral("SELECT '?', CAST(? AS VARCHAR(5)) FROM PROGSERV"
                           " WHERE CDFILIAL = ? AND NRPROGSERV = ?"));
        read.run({QStringLiteral("x"), QStringLiteral("GRU"), QStringLiteral("0000000001")});
        QVERIFY(read.next());
        QCOMPARE(read.text(0), QStringLiteral("?"));
        QCOMPARE(read.text(1), QStringLiteral("x"));
        QVERIFY(!read.next());
    }

    void aReadThatIsGoneLeavesNoStatementOnTheServer() {
        if (!appserver::storage::detail::PgStatement::handleOf(database_->db())) {
            QSKIP("SQLite's statements live in the process and are finalized with the read");
        }
        const auto statementsOnTheServer = [this] {
            QSqlQuery count(database_->db());
            if (!count.exec(QStringLiteral("SELECT count(*) FROM pg_prepared_statements")) ||
                !count.next()) {
                return -1;
            }
            return count.value(0).toInt();
        };
        const int before = statementsOnTheServer();
        QVERIFY(before >= 0);
        {
            appserver::storage::HotRead read(database_->db(), QStringLiteral("ler"), kClasses);
            read.run({QStringLiteral("GRU")});
            QVERIFY(read.next());
            QCOMPARE(statementsOnTheServer(), before + 1);
        }
        QCOMPARE(statementsOnTheServer(), before);
    }

    void failureNamesTheStep() {
        try {
            appserver::storage::HotRead read(
                database_->db(), QStringLiteral("ler o inexistente"),
                QStringLiteral("SELECT X FROM NAO_EXISTE WHERE X = ?"));
            read.run({1});
            read.next();
            QFAIL("no StorageError");
        } catch (const appserver::storage::StorageError& error) {
            QVERIFY2(
                QString::fromUtf8(error.what()).startsWith(QStringLiteral("ler o inexistente:")),
                error.what());
        }
    }

    // A connection closed while a store's reads hold statements on it closes: SQLite
    // refuses to close a handle with live statements, and Qt would drop it still open.
    void storeReadsAgainAfterItsConnectionIsReopened() {
        appserver::modules::ProgrammeStore store(database_->db());
        for (int reopening = 0; reopening < 3; ++reopening) {
            QCOMPARE(
                store.pendingFlights(QStringLiteral("GRU"), QStringLiteral("0000000001")).size(),
                3);
            appserver::storage::closeDatabase(database_->db());
            QCOMPARE(database_->db().lastError().text(), QString());
            QVERIFY(database_->db().open());
        }
        QCOMPARE(store.pendingFlights(QStringLiteral("GRU"), QStringLiteral("0000000001")).size(),
                 3);
    }

private:
    Backends backends_{QStringLiteral("hotread"), std::nullopt};
    TestDatabase* database_ = nullptr;
};

QTEST_GUILESS_MAIN(tst_appserver_hotread)
#include "tst_appserver_hotread.moc"
