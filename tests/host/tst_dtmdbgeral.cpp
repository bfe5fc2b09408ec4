// The host's data module: opening the local database from its URL, registering it with
// _velmora, reading a branch name, and refusing what cannot be opened.
#include "host/dtmdbgeral.h"
#include "host/error.h"
#include "host/localschema.h"

#include "velmora/datamodule.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using host::TdtmDBGeral;

// The URLs here stand where anyone may read them, as on a command line.
constexpr common::Readers anyone = common::Readers::Anyone;

class tst_host_dtmdbgeral : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString url(const QString& file) const { return "sqlite:" + dir_.filePath(file); }

    // A local database with the tables and one branch.
    QString createLocalDb(const QString& file) const {
        TdtmDBGeral module;
        module.Open(url(file), anyone, TdtmDBGeral::OpenMode::CreateIfMissing);
        host::createLocalSchema(module.Database());
        QSqlQuery query(module.Database());
        if (!query.exec("INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Guarulhos')")) {
            throw std::runtime_error("fixture insert failed");
        }
        return url(file);
    }

    static QString openError(const QString& address) {
        TdtmDBGeral module;
        try {
            module.Open(address, anyone);
        } catch (const host::Error& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "fixture");
            other.setDatabaseName(dir_.filePath("vazio.db"));
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec("CREATE TABLE OUTRA (X INTEGER)"));
        }
        QSqlDatabase::removeDatabase("fixture");
        QFile text(dir_.filePath("texto.db"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("isto não é um banco de dados, só um texto qualquer bem comprido\n");
    }

    void opensSqliteAndRegistersTheConnection() {
        const QString address = createLocalDb("local.db");
        {
            TdtmDBGeral module;
            module.Open(address, anyone);
            QVERIFY(module.IsOpen());
            QCOMPARE(velmora::dtmDBGeral().adcGeral, TdtmDBGeral::kConnectionName);
            QVERIFY(QSqlDatabase::database(TdtmDBGeral::kConnectionName).isOpen());

            QCOMPARE(module.BranchName("0001"), "Guarulhos");
            QCOMPARE(module.BranchName("9999"), "");
            QCOMPARE(module.BranchName("0001' OR '1'='1"), "");
        }
        QVERIFY(velmora::dtmDBGeral().adcGeral.isEmpty());
        QVERIFY(!QSqlDatabase::contains(TdtmDBGeral::kConnectionName));
    }

    void createsTheTablesOnceOnly() {
        const QString address = url("novo/pasta/local.db");
        for (int run = 0; run < 2; ++run) {
            TdtmDBGeral module;
            module.Open(address, anyone, TdtmDBGeral::OpenMode::CreateIfMissing);
            host::createLocalSchema(module.Database());
            const std::optional<QString> problem = host::localSchemaProblem(module.Database());
            QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
        }
        TdtmDBGeral module;
        module.Open(address, anyone);
        QCOMPARE(module.BranchName("0001"), "");
    }

    void refusesWhatCannotBeOpened_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("unknown kind")
            << "mysql://mac@db/local" << QStringList{"inválido", "mysql://mac@db/local"};
        QTest::newRow("sqlite without path") << "sqlite:" << QStringList{"falta o caminho"};
        QTest::newRow("missing file")
            << url("ausente.db") << QStringList{"ausente.db", "o arquivo não existe"};
        QTest::newRow("file without the tables")
            << url("vazio.db")
            << QStringList{"faltam as tabelas FILIAL, COMPANHIA, CIAFILI", "no such table"};
        QTest::newRow("not a database")
            << url("texto.db") << QStringList{"texto.db", "file is not a database"};
        QTest::newRow("postgresql without database")
            << "postgresql://mac@127.0.0.1:5432/" << QStringList{"inválido"};
        QTest::newRow("postgresql with options")
            << "postgresql://mac@127.0.0.1/local?sslmode=disable"
            << QStringList{"parâmetros no endereço"};
        QTest::newRow("postgresql with password")
            << "postgresql://mac:segredo@127.0.0.1/local" << QStringList{"PGPASSWORD"};
        QTest::newRow("malformed with password")
            << "postgresql://mac:segredo@[ruim/local"
            << QStringList{"endereço malformado", "postgresql://mac:***@"};
        QTest::newRow("postgresql server down")
            << "postgresql://mac@127.0.0.1:1/local"
            << QStringList{"Não foi possível abrir", "postgresql://mac@127.0.0.1:1/local"};
    }
    void refusesWhatCannotBeOpened() {
        QFETCH(QString, address);
        QFETCH(QStringList, expected);
        const QString message = openError(address);
        for (const QString& part : expected) {
            QVERIFY2(message.contains(part), qPrintable(message));
        }
        QVERIFY2(!message.contains("segredo"), qPrintable(message));
        QVERIFY(!QSqlDatabase::contains(TdtmDBGeral::kConnectionName));
        QVERIFY(velmora::dtmDBGeral().adcGeral.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_host_dtmdbgeral)
#include "tst_dtmdbgeral.moc"
