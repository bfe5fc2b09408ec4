// Schema versions on both engines: a database of the version before versions were
// recorded is brought up at start with its data kept, a newer one is refused unchanged
// with a clear text, and the steps run in order from the recorded version, each in a
// transaction of its own.
#include "backends.h"
#include "storage/boundquery.h"
#include "storage/schema.h"
#include "storage/storageerror.h"

#include "common/localtables.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

using appserver::storage::runPlain;

bool onPostgresql(const QSqlDatabase& db) {
    return db.driverName() == u"QPSQL";
}

// Writes the version marker as an older or a newer server would have left it; 0 as a
// database from before versions were recorded, which has no marker at all on PostgreSQL.
void markVersion(QSqlDatabase& db, int version) {
    const QString step = QStringLiteral("mark the version");
    if (!onPostgresql(db)) {
        runPlain(db, step, QStringLiteral("PRAGMA user_version = %1").arg(version));
    } else if (version == 0) {
        runPlain(db, step, QStringLiteral("DROP TABLE IF EXISTS VERSAOESQUEMA"));
    } else {
        runPlain(db, step, QStringLiteral("DELETE FROM VERSAOESQUEMA"));
        runPlain(db, step, QStringLiteral("INSERT INTO VERSAOESQUEMA VALUES (%1)").arg(version));
    }
}

// The declared length of a VARCHAR column, as the engine recorded it; -1 when not found.
int declaredLength(QSqlDatabase& db, const QString& table, const QString& column) {
    QSqlQuery query(db);
    if (onPostgresql(db)) {
        query.prepare(
            QStringLiteral("SELECT character_maximum_length FROM information_schema.columns"
                           " WHERE table_name = lower(?) AND column_name = lower(?)"));
        query.addBindValue(table);
        query.addBindValue(column);
        return query.exec() && query.next() ? query.value(0).toInt() : -1;
    }
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        return -1;
    }
    while (query.next()) {
        if (query.value(1).toString() == column) {
            const QString type = query.value(2).toString();
            const qsizetype open = type.indexOf(u'(');
            return open < 0 ? -1 : type.mid(open + 1, type.size() - open - 2).toInt();
        }
    }
    return -1;
}

bool hasTable(QSqlDatabase& db, const QString& name) {
    return db.tables().contains(name, Qt::CaseInsensitive);
}

} // namespace

class tst_appserver_schema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { Backends::addRows(); }
    void init() {
        Backends::Backend* backend = nullptr;
        MAC_USE_BACKEND(backends_, backend);
        database_ = backend->database.get();
    }
    void cleanup() {
        if (database_) {
            for (const char* table : {"ESQUEMATESTE", "ESQUEMATESTE3"}) {
                runPlain(db(), QStringLiteral("drop"),
                         QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
            }
            markVersion(db(), appserver::storage::schemaVersion());
        }
        database_ = nullptr;
    }
    void cleanupTestCase() { backends_.clear(); }

    void newDatabaseRecordsTheVersion() {
        QCOMPARE(appserver::storage::recordedSchemaVersion(db()),
                 appserver::storage::schemaVersion());
    }

    // The server's own FILIAL, COMPANHIA and CIAFILI hold what the desks' copies hold.
    void localTablesKeepTheDesksColumnSizes() {
        for (const common::LocalTable& table : common::localTables()) {
            for (const common::LocalColumn& column : table.columns) {
                QCOMPARE(declaredLength(db(), table.name, column.name), column.size);
            }
        }
    }

    void previousVersionIsUpgradedAtStartWithItsData() {
        markVersion(db(), 0);
        QCOMPARE(appserver::storage::recordedSchemaVersion(db()), 0);
        const QString before = database_->snapshot();
        // The export prepares the server's database and only reads it; the audit leaves
        // even an older schema alone.
        QTemporaryDir local;
        QString output;
        QCOMPARE(runServerCommand({"--db", database_->urlText(), "--export-local",
                                   "sqlite:" + local.filePath("local.db")},
                                  &output),
                 0);
        QCOMPARE(appserver::storage::recordedSchemaVersion(db()),
                 appserver::storage::schemaVersion());
        QCOMPARE(database_->snapshot(), before);
        for (int version = 1; version <= appserver::storage::schemaVersion(); ++version) {
            const QString line = QStringLiteral("esquema do banco de dados na versão %1 (era a %2)")
                                     .arg(version)
                                     .arg(version - 1);
            QVERIFY2(output.contains(line), qPrintable(output));
        }
    }

    void newerVersionIsRefusedUnchanged() {
        const int newer = appserver::storage::schemaVersion() + 1;
        markVersion(db(), newer);
        const QString before = database_->snapshot();
        QString output;
        QCOMPARE(runServerCommand({"--db", database_->urlText(), "--audit"}, &output), 2);
        const QString refusal = QStringLiteral("está na versão %1, mais nova que a %2 que este "
                                               "mac-appserver conhece")
                                    .arg(newer)
                                    .arg(appserver::storage::schemaVersion());
        QVERIFY2(output.contains(refusal) &&
                     output.contains(QStringLiteral("o banco não foi alterado")),
                 qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("registro(s)")), qPrintable(output));
        QCOMPARE(appserver::storage::recordedSchemaVersion(db()), newer);
        QCOMPARE(database_->snapshot(), before);
    }

    // A step that fails leaves the database at the version before it, with nothing of its
    // own; the next start runs only the steps past the recorded version (the first one here
    // would fail if it ran again).
    void stepsRunInOrderEachInATransaction() {
        markVersion(db(), 0);
        std::vector<appserver::storage::SchemaStep> steps{
            {1, {QStringLiteral("CREATE TABLE ESQUEMATESTE (A INTEGER)")}, {}},
            {2, {QStringLiteral("ALTER TABLE ESQUEMATESTE ADD COLUMN B INTEGER")}, {}},
            {3,
             {QStringLiteral("CREATE TABLE ESQUEMATESTE3 (A INTEGER)"),
              QStringLiteral("INSERT INTO TABELAQUENAOEXISTE VALUES (1)")},
             {}},
        };
        QVERIFY_THROWS_EXCEPTION(appserver::storage::StorageError,
                                 appserver::storage::upgradeSchema(db(), steps));
        QCOMPARE(appserver::storage::recordedSchemaVersion(db()), 2);
        QVERIFY(hasTable(db(), QStringLiteral("ESQUEMATESTE")));
        QVERIFY(!hasTable(db(), QStringLiteral("ESQUEMATESTE3")));
        runPlain(db(), QStringLiteral("read"), QStringLiteral("SELECT A, B FROM ESQUEMATESTE"));

        steps.back().statements.pop_back();
        appserver::storage::upgradeSchema(db(), steps);
        QCOMPARE(appserver::storage::recordedSchemaVersion(db()), 3);
        QVERIFY(hasTable(db(), QStringLiteral("ESQUEMATESTE3")));
    }

private:
    QSqlDatabase& db() { return database_->db(); }

    Backends backends_{QStringLiteral("schema"), std::nullopt};
    TestDatabase* database_ = nullptr;
};

QTEST_GUILESS_MAIN(tst_appserver_schema)
#include "tst_appserver_schema.moc"
