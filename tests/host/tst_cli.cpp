// mac-host run as a program: its help, preparing a local database, refusing bad settings,
// opening a screen found in the module folder and naming the modules it leaves out.
#include "host/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

class tst_host_cli : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    struct Run {
        int exitCode;
        QString out;
        QString err;
    };

    // Without any window system unless `platform` names one, and with the user's folders in
    // a scratch place.
    Run run(const QStringList& arguments, const QString& platform = {},
            const QStringList& variables = {}) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& variable : variables) {
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        }
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "MAC_BRANCH",
                                 "MAC_SERVER", "MAC_LOCAL_DB"}) {
            environment.remove(name);
        }
        if (!platform.isEmpty()) {
            environment.insert("QT_QPA_PLATFORM", platform);
            environment.insert("XDG_RUNTIME_DIR", home_.path());
        }
        environment.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        environment.insert("XDG_DATA_HOME", home_.filePath("data"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(MAC_HOST, arguments);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return {-1, {}, "timed out"};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(home_.isValid()); }

    void helpListsTheOptions() {
        const Run result = run({"--help"});
        QCOMPARE(result.exitCode, 0);
        for (const char* option : {"--config", "--branch", "--server", "--local-db", "--module-dir",
                                   "--open", "--init-local-db", "--help"}) {
            QVERIFY2(result.out.contains(option), option);
        }
        QVERIFY(result.out.contains("127.0.0.1:47300"));
        QVERIFY(result.out.contains(home_.filePath("config/MAC/mac-host.ini")));
        QVERIFY2(result.out.startsWith("Uso: mac-host [opções]"), qPrintable(result.out));
        for (const char* variable :
             {"MAC_BRANCH", "MAC_SERVER", "MAC_LOCAL_DB", "MAC_TOKEN", "MAC_TLS_CA",
              "MAC_CONNECT_TIMEOUT_MS", "MAC_CALL_TIMEOUT_MS", "MAC_CALL_SPIN_US",
              "MAC_DESK_FAST_PATH", "MAC_SHORT_DATE", "MAC_LONG_TIME", "MAC_DECIMAL_SEPARATOR"}) {
            QVERIFY2(result.out.contains(variable), variable);
        }
        for (const QCommandLineOption& option : host::hostOptions(host::SettingsDefaults{})) {
            QVERIFY2(option.description().contains("padrão"), qPrintable(option.names().first()));
        }
    }

    void versionNamesTheProgram() {
        const Run result = run({"--version"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(QRegularExpression("^mac-host \\d+\\.\\d+\\.\\d+\n$").match(result.out).hasMatch(),
                 qPrintable(result.out));
    }

    void initLocalDbCreatesTheTables() {
        const QString file = home_.filePath("dados/novos/local.db");
        const Run result = run({"--init-local-db", "--local-db", "sqlite:" + file});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY(result.out.contains(file));
        {
            QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "check");
            database.setDatabaseName(file);
            QVERIFY(database.open());
            QStringList tables = database.tables();
            tables.sort();
            QCOMPARE(tables, (QStringList{"CIAFILI", "COMPANHIA", "FILIAL"}));
        }
        QSqlDatabase::removeDatabase("check");
    }

    void initLocalDbUsesTheDefaultDatabase() {
        const Run result = run({"--init-local-db"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY(QFile::exists(home_.filePath("data/MAC/mac-host/local.db")));
    }

    // The server is down: the screen's error dialog opens, is in the picture, and the host
    // leaves on its own.
    void screenshotHoldsTheErrorDialogAndLeaves() {
        const QString localDb = "sqlite:" + home_.filePath("shot-local.db");
        QCOMPARE(run({"--init-local-db", "--local-db", localDb}).exitCode, 0);
        const QString file = home_.filePath("shot.png");
        const Run result = run({"--server", "127.0.0.1:1", "--branch", "GRU", "--open", "MAC07000",
                                "--local-db", localDb, "--screenshot", file},
                               "offscreen");
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QImage picture(file);
        QVERIFY(!picture.isNull());
        const QColor background = picture.pixelColor(5, picture.height() / 2);
        QVERIFY(picture.pixelColor(picture.width() / 2, picture.height() / 2) != background);
    }

    // Qt would stop with its own English words.
    void noDisplayIsSaidInPortuguese() {
        const Run result = run({"--open", "MAC07000"});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.startsWith("mac-host: não há tela gráfica"), qPrintable(result.err));
    }

    void badSettingsStopWithAMessage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("message");
        QTest::newRow("server without port")
            << QStringList{"--init-local-db", "--server", "servidor"} << QStringList{}
            << "Endereço do servidor de aplicação inválido";
        QTest::newRow("unknown option") << QStringList{"--porta", "1"} << QStringList{}
                                        << "mac-host: Opção desconhecida: porta.";
        QTest::newRow("unusable database")
            << QStringList{"--init-local-db", "--local-db", "oracle://x/y"} << QStringList{}
            << "Endereço de banco de dados local inválido";
        QTest::newRow("missing value")
            << QStringList{"--server"} << QStringList{} << "Falta o valor depois de --server";
        QTest::newRow("stray argument")
            << QStringList{"tela"} << QStringList{} << "argumento inesperado: tela";
        QTest::newRow("call timeout not a number")
            << QStringList{"--init-local-db"} << QStringList{"MAC_CALL_TIMEOUT_MS=abc"}
            << "mac-host: valor inválido em MAC_CALL_TIMEOUT_MS: abc (aceita de 1 a 86400000)";
    }
    void badSettingsStopWithAMessage() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, variables);
        QFETCH(QString, message);
        const Run result = run(arguments, {}, variables);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
    }

    // A screen the host was never told of opens from its description; the host leaves once
    // the picture is taken, which it reaches only with the screen opened without a failure
    // (a failure would wait for the operator in a message box).
    void opensAScreenItFoundInTheModuleFolder() {
        const QString localDb = "sqlite:" + home_.filePath("tela/local.db");
        const Run prepared = run({"--init-local-db", "--local-db", localDb});
        QVERIFY2(prepared.exitCode == 0, qPrintable(prepared.err));
        const QString picture = home_.filePath("tela/tela.png");
        const Run result = run({"--module-dir", SCREEN_MODULE_DIR, "--open", "TST00002",
                                "--local-db", localDb, "--screenshot", picture},
                               "offscreen");
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY(QFileInfo(picture).size() > 0);
    }

    void namesTheModulesItLeavesOutAndRefusesAnUnknownScreen() {
        const QDir folder(home_.filePath("modulos"));
        QVERIFY(folder.mkpath("."));
        for (const char* file : {"libhosttest_minimalscreen.so", "libhosttest_minimalscreen.json",
                                 "libhosttest_recordingscreen.so"}) {
            QVERIFY(QFile::copy(QDir(SCREEN_MODULE_DIR).filePath(file), folder.filePath(file)));
        }
        QFile broken(folder.filePath("libPkg_quebrado.json"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{\"code\": ");
        broken.close();
        QVERIFY(QFile::copy(QDir(SCREEN_MODULE_DIR).filePath("libhosttest_minimalscreen.so"),
                            folder.filePath("libPkg_quebrado.so")));

        const Run result = run({"--module-dir", folder.path(), "--open", "MAC99999"}, "offscreen");
        QCOMPARE(result.exitCode, 2);
        const QStringList lines = result.err.split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 3, qPrintable(result.err));
        QVERIFY2(lines[0].startsWith("Módulo de tela libPkg_quebrado.so ignorado: a descrição "
                                     "não é um JSON válido"),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], "Módulo de tela libhosttest_recordingscreen.so ignorado: falta a "
                           "descrição libhosttest_recordingscreen.json.");
        QCOMPARE(lines[2], "mac-host: Tela desconhecida: MAC99999 (telas disponíveis em " +
                               folder.path() + ": TST00002)");
    }
};

QTEST_GUILESS_MAIN(tst_host_cli)
#include "tst_cli.moc"
