// mac-host's start: the environment handed to _velmora (branch name from the local
// database), a database that cannot be opened told to the operator while the host still
// starts, and the screen asked for with --open opened.
#include "host/dtmdbgeral.h"
#include "host/localschema.h"
#include "host/screenmodules.h"
#include "host/startup.h"

#include "recorder.h"
#include "scripteddialogs.h"
#include "velmora/datamodule.h"
#include "velmora/environment.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class HostStartupTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    support::ScriptedDialogs dialogs_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toLocal8Bit());
        host::TdtmDBGeral module;
        module.Open("sqlite:" + dir_.filePath("local.db"), common::Readers::OwnerOnly,
                    host::TdtmDBGeral::OpenMode::CreateIfMissing);
        host::CreateLocalSchema(module.Database());
        QVERIFY(QSqlQuery(module.Database())
                    .exec("INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Guarulhos')"));
    }
    void init() {
        dialogs_.clear();
        recorder::Reset();
    }

    void startsWithOrWithoutTheLocalDatabase_data() {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("branchName");
        QTest::addColumn<QString>("message");
        QTest::newRow("database ready") << "local.db"
                                        << "Guarulhos"
                                        << "";
        QTest::newRow("database missing") << "ausente.db"
                                          << ""
                                          << "o arquivo não existe";
    }
    void startsWithOrWithoutTheLocalDatabase() {
        QFETCH(QString, database);
        QFETCH(QString, branchName);
        QFETCH(QString, message);

        host::HostSettings settings;
        settings.branchCode = "0001";
        settings.serverHost = "127.0.0.1";
        settings.serverPort = 7123;
        settings.localDb = "sqlite:" + dir_.filePath(database);
        settings.moduleDir = SCREEN_MODULE_DIR;
        settings.openScreen = "MAC07000";

        // Well after the host's own start-up step, which is due at once.
        QString registeredConnection;
        QTimer::singleShot(200, qApp, [&] {
            registeredConnection = velmora::dtmDBGeral().adcGeral;
            QApplication::quit();
        });
        host::ScreenModules modules;
        QCOMPARE(host::RunHost(settings, modules), 0);

        const velmora::Environment& environment = velmora::CurrentEnvironment();
        QCOMPARE(environment.branchCode, "0001");
        QCOMPARE(environment.branchName, branchName);
        QCOMPARE(environment.serverHost, "127.0.0.1");
        QCOMPARE(environment.serverPort, 7123);
        QCOMPARE(registeredConnection.isEmpty(), !message.isEmpty());
        QCOMPARE(recorder::Recorded(), (QStringList{"UnitA.init", "UnitB.init", "IniProc"}));
        if (message.isEmpty()) {
            QCOMPARE(dialogs_.texts(), QStringList());
        } else {
            QCOMPARE(dialogs_.texts().size(), 1);
            QVERIFY2(dialogs_.texts()[0].contains(message), qPrintable(dialogs_.texts()[0]));
            QVERIFY(dialogs_.texts()[0].contains("O sistema continua aberto"));
        }
    }
};

QTEST_MAIN(HostStartupTest)
#include "tst_hoststartup.moc"
