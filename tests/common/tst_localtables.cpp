// The local tables as a database takes them: created from their one definition, they hold
// what a packet may carry (a null in any column but a key), refuse a row without its key,
// and give their rows back in key order, column by column as the packet declares them.
#include "common/localtables.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

class tst_common_localtables : public QObject {
    Q_OBJECT

    QSqlDatabase db_;

    // One row for the table: "<key>" in the key columns, null (or the key text) elsewhere.
    static QVariantList row(const common::LocalTable& table, const QString& key,
                            bool nullKeys = false) {
        QVariantList values;
        for (const common::LocalColumn& column : table.columns) {
            values.append(column.key && !nullKeys ? QVariant(key) : QVariant());
        }
        return values;
    }

    bool insert(const common::LocalTable& table, const QVariantList& values) {
        QSqlQuery query(db_);
        if (!query.prepare(table.insert())) {
            return false;
        }
        for (qsizetype i = 0; i < values.size(); ++i) {
            query.bindValue(int(i), values[i]);
        }
        return query.exec();
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = QSqlDatabase::addDatabase("QSQLITE", "local");
        db_.setDatabaseName(":memory:");
        QVERIFY(db_.open());
        for (const common::LocalTable& table : common::localTables()) {
            QSqlQuery create(db_);
            QVERIFY2(create.exec(table.create()), qPrintable(create.lastError().text()));
            QVERIFY2(create.exec(table.create()), "a second create must leave the table be");
        }
    }

    void tablesInOrder() {
        QStringList names;
        for (const common::LocalTable& table : common::localTables()) {
            names.append(table.name);
        }
        QCOMPARE(names, QStringList({"FILIAL", "COMPANHIA", "CIAFILI"}));
        QCOMPARE(common::findLocalTable("COMPANHIA")->name, "COMPANHIA");
        QCOMPARE(common::findLocalTable("companhia"), nullptr);
        QCOMPARE(common::findLocalTable("FILIAL; DROP TABLE FILIAL"), nullptr);
    }

    void tablesHoldWhatAPacketCarries_data() {
        QTest::addColumn<QString>("table");
        for (const common::LocalTable& table : common::localTables()) {
            QTest::newRow(qPrintable(table.name)) << table.name;
        }
    }
    void tablesHoldWhatAPacketCarries() {
        QFETCH(QString, table);
        const common::LocalTable& definition = *common::findLocalTable(table);
        QVERIFY(insert(definition, row(definition, "B")));
        QVERIFY(insert(definition, row(definition, "A")));
        QVERIFY2(!insert(definition, row(definition, "C", true)), "a row without its key");

        QSqlQuery select(db_);
        QVERIFY2(select.exec(definition.select()), qPrintable(select.lastError().text()));
        QCOMPARE(select.record().count(), definition.fields().size());
        for (qsizetype c = 0; c < definition.fields().size(); ++c) {
            QCOMPARE(select.record().fieldName(int(c)), definition.fields().at(c).name);
        }
        QStringList keys;
        while (select.next()) {
            keys.append(select.value(0).toString());
        }
        QCOMPARE(keys, QStringList({"A", "B"}));

        QVERIFY(QSqlQuery(db_).exec(definition.clear()));
        QSqlQuery empty(db_);
        QVERIFY(empty.exec(definition.select()));
        QVERIFY(!empty.next());
    }
};

QTEST_GUILESS_MAIN(tst_common_localtables)
#include "tst_localtables.moc"
