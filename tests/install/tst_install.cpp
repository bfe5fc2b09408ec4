// The installed tree on its own: the programs start from a prefix other than the one they
// were built for, find their libraries through their relative run path, and the host finds
// the screen module by its description in its default folder and opens it against the
// installed server.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An exit code of -1 means that the program gave no normal exit: it crashed, ran out of time or
// did not start. output then helps to tell which.
struct Run {
    int exitCode = -1;
    QString output;
};

// Runs a program to its end, blocking for up to 60 seconds. Standard error is merged into the
// output, so a failed check can print what the program complained about.
Run runProgram(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Collects the killed process before the QProcess is destroyed and lets the last of its
        // output be read.
        process.waitForFinished();
        return {-1, QStringLiteral("timed out: ") + QString::fromUtf8(process.readAll())};
    }
    // The exit code has a meaning only after a normal exit, so a crash is turned into -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

} // namespace

// initTestCase installs the build tree into a temporary prefix and prepares one environment; the
// cases then start programs from that prefix with it. Databases, screenshot and home folders lie
// under the prefix too, so they go away with it.
class tst_install : public QObject {
    Q_OBJECT

    QTemporaryDir prefix_;
    QProcessEnvironment environment_;

    QString installed(const QString& relative) const {
        return QDir(prefix_.path()).filePath(relative);
    }
    Run runInstalled(const QString& program, const QStringList& arguments) const {
        return runProgram(installed(QStringLiteral(BIN_DIR "/") + program), arguments,
                          environment_);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(prefix_.isValid());
        // The install step gets the plain system environment, since cmake is a tool of the build
        // machine and environment_ is filled afterwards.
        const Run install =
            runProgram(CMAKE_COMMAND, {"--install", BUILD_TREE, "--prefix", prefix_.path()},
                       QProcessEnvironment::systemEnvironment());
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));

        environment_ = QProcessEnvironment::systemEnvironment();
        // With this variable set, the libraries could be found through it and a wrong run path
        // would go unnoticed.
        environment_.remove(QStringLiteral("LD_LIBRARY_PATH"));
        // Settings left in the shell of whoever runs the test must not reach the programs, which
        // should work from their defaults and the options given here.
        for (const char* name :
             {"MAC_BRANCH", "MAC_SERVER", "MAC_LOCAL_DB", "MAC_TOKEN", "MAC_APPSERVER_LISTEN",
              "MAC_APPSERVER_DB", "MAC_APPSERVER_TOKEN"}) {
            environment_.remove(QString::fromLatin1(name));
        }
        // Lets the host run on a machine without a display.
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), installed("home/config"));
        environment_.insert(QStringLiteral("XDG_DATA_HOME"), installed("home/data"));
    }

    void installedProgramsStart_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        // Each row names an option that its program must list, so the help text has to come from
        // that program's own option parser.
        QTest::newRow("host") << "mac-host"
                              << "--module-dir";
        QTest::newRow("application server") << "mac-appserver"
                                            << "--listen";
    }
    void installedProgramsStart() {
        QFETCH(QString, program);
        QFETCH(QString, option);
        const Run help = runInstalled(program, {"--help"});
        QVERIFY2(help.exitCode == 0, qPrintable(help.output));
        QVERIFY2(help.output.contains(option), qPrintable(help.output));
    }

    void hostDefaultsToTheInstalledModuleFolder() {
        // installed() merely joins the paths; cleaning removes "." and ".." parts so that the text
        // can match the folder printed by the host.
        const QString folder = QDir::cleanPath(installed(MODULE_DIR));
        for (const char* file : {"/libPkg_mac07000.so", "/libPkg_mac07000.json"}) {
            QVERIFY2(QFileInfo::exists(folder + QLatin1String(file)), file);
        }
        const Run help = runInstalled(QStringLiteral("mac-host"), {"--help"});
        // The help must show a folder under the temporary prefix, so the default has to follow the
        // place of installation.
        QVERIFY2(help.output.contains(folder), qPrintable(help.output));
    }

    // The installed server prepares both databases and serves; the installed host loads the
    // module from its default folder and opens the screen against that server.
    void installedHostOpensTheScreenOnTheInstalledServer() {
        const QString serverDb = QStringLiteral("sqlite:") + installed("server.db");
        const QString localDb = QStringLiteral("sqlite:") + installed("local.db");
        // The order matters: the first run fills server.db and exits, and the second exports the
        // local database from it. Both have ended before the server opens the file.
        for (const QStringList& preparation :
             {QStringList{"--db", serverDb, "--seed-demo=2", "--seed-only"},
              QStringList{"--db", serverDb, "--export-local", localDb}}) {
            const Run prepared = runInstalled(QStringLiteral("mac-appserver"), preparation);
            QVERIFY2(prepared.exitCode == 0, qPrintable(prepared.output));
        }

        QProcess server;
        server.setProcessEnvironment(environment_);
        server.start(installed(QStringLiteral(BIN_DIR "/mac-appserver")),
                     {"--listen", "127.0.0.1:0", "--db", serverDb});
        QVERIFY(server.waitForReadyRead(30000));
        const QString line = QString::fromUtf8(server.readLine()).trimmed();
        QVERIFY2(line.startsWith(QStringLiteral("listening on ")), qPrintable(line));
        const QString address = line.mid(int(qstrlen("listening on ")));

        const QString picture = installed("screen.png");
        const Run open = runInstalled(QStringLiteral("mac-host"),
                                      {"--local-db", localDb, "--server", address, "--branch",
                                       "GRU1", "--open", "MAC07000", "--screenshot", picture});
        // The server is stopped before the host's result is checked, so a failed check does not
        // leave it running. Its exit code of 0, compared last, requires an orderly end on the
        // termination request.
        server.terminate();
        QVERIFY(server.waitForFinished(30000));
        QVERIFY2(open.exitCode == 0, qPrintable(open.output));
        // QFileInfo reports size 0 for a missing file, so this covers both a missing and an empty
        // picture.
        QVERIFY(QFileInfo(picture).size() > 0);
        QCOMPARE(server.exitCode(), 0);
    }
};

// The test itself needs no GUI application; the windows belong to the host process it starts.
QTEST_GUILESS_MAIN(tst_install)
#include "tst_install.moc"
