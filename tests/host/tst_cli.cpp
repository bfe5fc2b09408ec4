// mac-host run as a program: its help, preparing a local database, refusing bad settings,
// opening a screen found in the module folder and naming the modules it leaves out.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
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

    // Without any window system unless offscreen is asked for, and with the user's folders
    // in a scratch place.
    enum class Display { None, Offscreen };
    Run run(const QStringList& arguments, Display display = Display::None) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "MAC_BRANCH",
                                 "MAC_SERVER", "MAC_LOCAL_DB"}) {
            environment.remove(name);
        }
        if (display == Display::Offscreen) {
            environment.insert("QT_QPA_PLATFORM", "offscreen");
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

    void badSettingsStopWithAMessage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("server without port")
            << QStringList{"--init-local-db", "--server", "servidor"}
            << "Endereço do servidor de aplicação inválido";
        QTest::newRow("unknown option")
            << QStringList{"--porta", "1"} << "Opção desconhecida 'porta'";
        QTest::newRow("unusable database")
            << QStringList{"--init-local-db", "--local-db", "oracle://x/y"}
            << "Endereço de banco de dados local inválido";
    }
    void badSettingsStopWithAMessage() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run result = run(arguments);
        QVERIFY(result.exitCode > 0);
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
                               Display::Offscreen);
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

        const Run result =
            run({"--module-dir", folder.path(), "--open", "MAC99999"}, Display::Offscreen);
        QCOMPARE(result.exitCode, 2);
        const QStringList lines = result.err.split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 3, qPrintable(result.err));
        QVERIFY2(lines[0].startsWith("Módulo de tela libPkg_quebrado.so ignorado: a descrição "
                                     "não é um JSON válido"),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], "Módulo de tela libhosttest_recordingscreen.so ignorado: falta a "
                           "descrição libhosttest_recordingscreen.json.");
        QCOMPARE(lines[2], "Tela desconhecida: MAC99999 (telas disponíveis em " + folder.path() +
                               ": TST00002)");
    }
};

QTEST_GUILESS_MAIN(tst_host_cli)
#include "tst_cli.moc"
