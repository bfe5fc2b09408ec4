// mac-host's start: the environment handed to _velmora (branch name from the local
// database), a database that cannot be opened told to the operator while the host still
// starts, the screens found in the module folder, the modules left out told to the operator,
// and the screen asked for with --open opened.
#include "host/dtmdbgeral.h"
#include "host/error.h"
#include "host/localschema.h"
#include "host/screenmodules.h"
#include "host/startup.h"

#include "recorder.h"
#include "scripteddialogs.h"
#include "velmora/datamodule.h"
#include "velmora/environment.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Apart from the refusal case, which stops at findScreens, the cases run a real host for a moment
// through runBriefly and then compare three records: the environment, the recorded module steps
// and the dialogs shown. They share the local.db that initTestCase prepares, while init clears the
// recorder and the dialogs so that one case's steps do not count in the next.
class tst_host_startup : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    support::ScriptedDialogs dialogs_;

    // database is a file name inside dir_, whereas moduleDir is used as given. The screen asked
    // for is TST00001, the recording one, so a start that gets as far as opening it leaves
    // "IniProc" in the recorder.
    host::HostSettings settings(const QString& database, const QString& moduleDir) const {
        host::HostSettings settings;
        settings.branchCode = "0001";
        settings.serverHost = "127.0.0.1";
        settings.serverPort = 7123;
        settings.localDb = "sqlite:" + dir_.filePath(database);
        settings.moduleDir = moduleDir;
        settings.openScreen = "TST00001";
        return settings;
    }

    // Runs the host until shortly after its own start-up step, which is due at once.
    static int runBriefly(const host::HostSettings& settings, host::ScreenModules& modules,
                          QString* registeredConnection) {
        // The timer is set before runHost so that it fires inside the host's event loop. The
        // lambda copies the pointer, not the string, so the caller's registeredConnection has to
        // outlive the run. The connection name is read while the host is still up, just before the
        // quit.
        QTimer::singleShot(200, qApp, [=] {
            *registeredConnection = velmora::dtmDBGeral().adcGeral;
            // Ends the event loop with code 0, which is the result the cases expect back from
            // runHost.
            QApplication::quit();
        });
        // modules must be filled before the host runs. An unknown openScreen raises host::Error
        // here, and runHost is then not reached.
        host::findScreens(settings, modules);
        return host::runHost(settings, modules);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Keeps the configuration written during the run inside the temporary directory, away from
        // the user's own.
        qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toLocal8Bit());
        host::TdtmDBGeral module;
        // The file does not exist yet, so it has to be created here, and the schema must follow
        // before the insert has a table to go into. The host does not create a missing database:
        // the ausente.db row relies on that.
        module.Open("sqlite:" + dir_.filePath("local.db"), common::Readers::OwnerOnly,
                    host::TdtmDBGeral::OpenMode::CreateIfMissing);
        host::createLocalSchema(module.Database());
        // The code matches branchCode in settings(), so the host can look up "Guarulhos" as the
        // branch name.
        QVERIFY(QSqlQuery(module.Database())
                    .exec("INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Guarulhos')"));
    }
    void init() {
        dialogs_.clear();
        recorder::Reset();
    }

    // An empty message means that no dialog is expected; otherwise it is the text the single
    // dialog must contain.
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

        host::ScreenModules modules;
        QString registeredConnection;
        QCOMPARE(runBriefly(settings(database, SCREEN_MODULE_DIR), modules, &registeredConnection),
                 0);

        const velmora::Environment& environment = velmora::CurrentEnvironment();
        QCOMPARE(environment.branchCode, "0001");
        QCOMPARE(environment.branchName, branchName);
        QCOMPARE(environment.serverHost, "127.0.0.1");
        QCOMPARE(environment.serverPort, 7123);
        // The two are opposites: with local.db a connection is registered and there is no message,
        // with ausente.db the name stays empty and there is one.
        QCOMPARE(registeredConnection.isEmpty(), !message.isEmpty());
        // The same steps are expected in both rows, since the screen must open even without the
        // local database.
        QCOMPARE(recorder::Recorded(), (QStringList{"UnitA.init", "UnitB.init", "IniProc"}));
        if (message.isEmpty()) {
            QCOMPARE(dialogs_.texts(), QStringList());
        } else {
            QCOMPARE(dialogs_.texts().size(), 1);
            QVERIFY2(dialogs_.texts()[0].contains(message), qPrintable(dialogs_.texts()[0]));
            QVERIFY(dialogs_.texts()[0].contains("O sistema continua aberto"));
        }
    }

    void modulesLeftOutAreToldAndTheOthersStillOpen() {
        const QDir folder(dir_.filePath("modules"));
        QVERIFY(folder.mkpath("."));
        for (const char* file :
             {"libhosttest_recordingscreen.so", "libhosttest_recordingscreen.json"}) {
            // A module is a library plus the description of the same base name, so both files are
            // copied.
            QVERIFY(QFile::copy(QDir(SCREEN_MODULE_DIR).filePath(file), folder.filePath(file)));
        }
        // An empty file is enough, because the missing .json already rules the module out and the
        // expected message speaks of nothing else.
        QFile undescribed(folder.filePath("libPkg_sem_descricao.so"));
        QVERIFY(undescribed.open(QIODevice::WriteOnly));
        undescribed.close();

        host::ScreenModules modules;
        QString registeredConnection;
        QCOMPARE(runBriefly(settings("local.db", folder.path()), modules, &registeredConnection),
                 0);
        QCOMPARE(recorder::Recorded(), (QStringList{"UnitA.init", "UnitB.init", "IniProc"}));
        // local.db opens here, so the one dialog can be put down to the module left out.
        QCOMPARE(dialogs_.texts().size(), 1);
        QCOMPARE(dialogs_.requests()[0].type, vcl::TMsgDlgType::mtWarning);
        QVERIFY2(dialogs_.texts()[0].startsWith(
                     "Módulo de tela libPkg_sem_descricao.so ignorado: falta a descrição "
                     "libPkg_sem_descricao.json.\n"),
                 qPrintable(dialogs_.texts()[0]));
    }

    void aScreenNoModuleHasIsRefusedBeforeTheWindow() {
        host::HostSettings asked = settings("local.db", SCREEN_MODULE_DIR);
        asked.openScreen = "MAC99999";
        host::ScreenModules modules;
        try {
            host::findScreens(asked, modules);
            // Reached when findScreens returns normally; the refusal has to come as an exception.
            QFAIL("an unknown screen was accepted");
        } catch (const host::Error& e) {
            // The screens are listed with TST00002 first, so the expected order is not that of the
            // codes.
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString("Tela desconhecida: MAC99999 (telas disponíveis em %1: TST00002, "
                             "TST00001)")
                         .arg(SCREEN_MODULE_DIR));
        }
    }
};

QTEST_MAIN(tst_host_startup)
#include "tst_startup.moc"
