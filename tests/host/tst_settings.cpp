// Where mac-host's settings come from: INI file < environment < options.
#include "host/databaseurl.h"
#include "host/error.h"
#include "host/serveraddress.h"
#include "host/settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Ties one setting to the three places it can come from and to a reader that turns the resolved
// value into text. With it a single test body can check settings of different shapes against a
// plain expected string.
struct Setting {
    const char* iniKey;
    const char* environmentVariable;
    const char* option;
    std::function<QString(const host::HostSettings&)> read;
};

// The keys are the names used in the "setting" column of laterSourcesWin_data. A new setting needs
// an entry here before a row can name it. The map is built on the first call and then shared.
const QMap<QString, Setting>& settingsByName() {
    static const QMap<QString, Setting> settings = {
        {"branch",
         {"branch", "MAC_BRANCH", "--branch",
          [](const host::HostSettings& s) { return s.branchCode; }}},
        {"server",
         {"server", "MAC_SERVER", "--server",
          [](const host::HostSettings& s) {
              // Host and port are separate fields after resolving, so they are joined again to
              // compare with the text of a row: host "a" and port 1 read back as "a:1".
              return QStringLiteral("%1:%2").arg(s.serverHost).arg(s.serverPort);
          }}},
        {"localDb",
         {"localDb", "MAC_LOCAL_DB", "--local-db",
          [](const host::HostSettings& s) { return s.localDb; }}},
    };
    return settings;
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, once per row. The tests share dir_ and defaults_: initTestCase fills defaults_ before
// the first test, writeIni makes the INI file a test needs, and resolve turns options, environment
// and defaults into settings. A test that changes defaults_ must put it back, since later tests
// resolve with it too.
class tst_host_settings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    host::SettingsDefaults defaults_;

    // Writes the given keys to one fixed file in the temporary directory and returns its path. A
    // second call replaces the first file, so a test can't hold two INI fixtures at once.
    QString writeIni(const QMap<QString, QString>& values) const {
        const QString file = dir_.filePath("mac-host.ini");
        // Opening with WriteOnly empties the file. Without this, QSettings would merge the new
        // keys into those left by an earlier row, and a row that gives no INI value would still
        // find one.
        QFile truncated(file);
        if (!truncated.open(QIODevice::WriteOnly)) {
            throw std::runtime_error("cannot write the INI fixture");
        }
        truncated.close();
        QSettings ini(file, QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it) {
            ini.setValue(it.key(), it.value());
        }
        // Forces the values to disk now, so the file is complete before the caller changes its
        // permissions or resolves from it.
        ini.sync();
        return file;
    }

    // The environment defaults to an empty one, not to that of the test process, so MAC_ variables
    // set in the developer's shell are not passed on to the code under test.
    host::HostSettings resolve(const QStringList& options,
                               const QProcessEnvironment& environment = {}) const {
        QCommandLineParser parser;
        parser.addOptions(host::hostOptions(defaults_));
        // parse() reports a bad command line through its result, where process() would end the
        // test program. The first element stands for the program name, which the parser skips.
        if (!parser.parse(QStringList{"mac-host"} + options)) {
            // A std::runtime_error rather than a host::Error, so a mistyped option in a test is
            // not caught by expectError and taken for the refusal the test expects.
            throw std::runtime_error(parser.errorText().toStdString());
        }
        return host::resolveSettings(parser, environment, defaults_);
    }

    // Passes when run throws a host::Error whose text contains the fragment. Other exception types
    // are not caught here. On a mismatch the whole message is printed, so the log shows what was
    // raised instead.
    static void expectError(const std::function<void()>& run, const QString& fragment) {
        try {
            run();
            QFAIL("no error raised");
        } catch (const host::Error& e) {
            // The messages hold accented Portuguese text, so the bytes are decoded as UTF-8 before
            // the search for the fragment.
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(fragment), qPrintable(message));
        }
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The default INI path names a file that no test creates, so resolve({}) shows the
        // built-in values. It also shows that a missing default file is accepted, while a missing
        // file named with --config is an error in badSettingsAreClearErrors.
        defaults_ = {dir_.filePath("absent.ini"), "/opt/mac/lib", "sqlite:/var/mac/local.db",
                     "127.0.0.1:7000"};
    }

    // An empty ini, environment or option cell means that source gives no value. The expected cell
    // is the text returned by the setting's reader, so a server is written as host:port.
    void laterSourcesWin_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");

        QTest::newRow("server default") << "server"
                                        << ""
                                        << ""
                                        << ""
                                        << "127.0.0.1:7000";
        QTest::newRow("server from ini") << "server"
                                         << "a:1"
                                         << ""
                                         << ""
                                         << "a:1";
        QTest::newRow("server env over ini") << "server"
                                             << "a:1"
                                             << "b:2"
                                             << ""
                                             << "b:2";
        // All three sources give a different value, so the result tells which one won: a:1 from
        // the INI file loses to b:2 from the environment, and both lose to c:3 from the option.
        QTest::newRow("server option over env") << "server"
                                                << "a:1"
                                                << "b:2"
                                                << "c:3"
                                                << "c:3";
        // The branch has no default: with no source giving it, the result is an empty string and
        // not an error.
        QTest::newRow("branch none") << "branch"
                                     << ""
                                     << ""
                                     << ""
                                     << "";
        // The variable exists but is empty. Were it taken as a value, the branch would come out
        // empty instead of 0001.
        QTest::newRow("branch from ini, environment empty") << "branch"
                                                            << "0001"
                                                            << ""
                                                            << ""
                                                            << "0001";
        QTest::newRow("branch env over ini") << "branch"
                                             << "0001"
                                             << "0002"
                                             << ""
                                             << "0002";
        QTest::newRow("branch option over ini") << "branch"
                                                << "0001"
                                                << ""
                                                << "0003"
                                                << "0003";
        QTest::newRow("local db default") << "localDb"
                                          << ""
                                          << ""
                                          << ""
                                          << "sqlite:/var/mac/local.db";
        QTest::newRow("local db env over ini") << "localDb"
                                               << "sqlite:a.db"
                                               << "sqlite:b.db"
                                               << ""
                                               << "sqlite:b.db";
        QTest::newRow("local db option over all") << "localDb"
                                                  << "sqlite:a.db"
                                                  << "sqlite:b.db"
                                                  << "sqlite:c.db"
                                                  << "sqlite:c.db";
    }
    void laterSourcesWin() {
        QFETCH(QString, setting);
        QFETCH(QString, ini);
        QFETCH(QString, environment);
        QFETCH(QString, option);
        QFETCH(QString, expected);
        // Indexing a const QMap returns a copy, and binding it to a const reference keeps that
        // copy alive to the end of the test.
        const Setting& s = settingsByName()[setting];

        QMap<QString, QString> iniValues;
        if (!ini.isEmpty()) {
            iniValues[s.iniKey] = ini;
        }
        // The file is written and named even when the row has no INI value. An empty INI file must
        // then leave the default or the other sources in force.
        QStringList options{"--config", writeIni(iniValues)};
        if (!option.isEmpty()) {
            options << s.option << option;
        }
        // Always set, so an empty value shows it counts as not given.
        QProcessEnvironment env;
        env.insert(s.environmentVariable, environment);

        QCOMPARE(s.read(resolve(options, env)), expected);
    }

    // Gives different settings from different sources in one run: branch and server from the INI
    // file, the local database from the environment, screen and module directory from options. A
    // value that lands in the wrong field, or a source that wipes out another, shows here.
    void settingsKeepToTheirOwnKeys() {
        const QString ini = writeIni({{"branch", "0001"}, {"server", "srv:7100"}});
        QProcessEnvironment env;
        env.insert("MAC_LOCAL_DB", "sqlite:/tmp/env.db");
        const host::HostSettings settings =
            resolve({"--config", ini, "--open", "MAC07000", "--module-dir", "/m"}, env);
        QCOMPARE(settings.branchCode, "0001");
        QCOMPARE(settings.serverHost, "srv");
        QCOMPARE(settings.serverPort, 7100);
        QCOMPARE(settings.localDb, "sqlite:/tmp/env.db");
        QCOMPARE(settings.moduleDir, "/m");
        QCOMPARE(settings.openScreen, "MAC07000");
        QVERIFY(!settings.initLocalDb);
        // With no source at all the module directory falls back to the default set in
        // initTestCase, which proves that "/m" above came from the option.
        QCOMPARE(resolve({}).moduleDir, "/opt/mac/lib");
        QVERIFY(resolve({"--init-local-db"}).initLocalDb);
    }

    // A password in the local database's URL only where no other user can read it.
    void localDbPasswordOnlyFromPrivatePlaces_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("option") << "option" << false;
        QTest::newRow("environment") << "environment" << true;
        QTest::newRow("ini only its owner reads") << "private ini" << true;
        QTest::newRow("ini others read") << "shared ini" << false;
    }
    // The same URL with a password is offered through one place per row. Refused rows must raise
    // an error that names PGPASSWORD, and accepted rows must keep the URL unchanged.
    void localDbPasswordOnlyFromPrivatePlaces() {
        QFETCH(QString, place);
        QFETCH(bool, accepted);
        const QString url = "postgresql://mac:segredo@db/local";
        // True for both "private ini" and "shared ini". The other rows get an empty INI file, so
        // the URL reaches the host by one way only.
        const bool inIni = place.endsWith("ini");
        const QString ini =
            writeIni(inIni ? QMap<QString, QString>{{"localDb", url}} : QMap<QString, QString>{});
        // The bits are set explicitly on each row, so neither the umask nor the row before decides
        // the outcome. A private file gets 0600, and a shared one gets 0644 from the two read bits
        // added below.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (place == "shared ini") {
            permissions |= QFile::ReadGroup | QFile::ReadOther;
        }
        QVERIFY(QFile::setPermissions(ini, permissions));
        QStringList options{"--config", ini};
        QProcessEnvironment env;
        if (place == "option") {
            options << "--local-db" << url;
        } else if (place == "environment") {
            env.insert("MAC_LOCAL_DB", url);
        }
        if (!accepted) {
            expectError([&] { resolve(options, env); }, "PGPASSWORD");
            return;
        }
        const host::HostSettings settings = resolve(options, env);
        QCOMPARE(settings.localDb, url);
        // Resolving is half of the check: the URL is parsed again with the localDbReaders that
        // came with the settings, and this second step must accept the password as well.
        QCOMPARE(host::parseLocalDatabaseUrl(settings.localDb, settings.localDbReaders).password,
                 "segredo");
    }

    // Points the default at a real file and passes no --config, so the branch can come only from
    // the default path.
    void defaultConfigFileIsRead() {
        defaults_.configFile = writeIni({{"branch", "0009"}});
        const QString branch = resolve({}).branchCode;
        // Restored before the comparison, because a failing QCOMPARE leaves the function at once
        // and the later tests would then read branch 0009 from this file.
        defaults_.configFile = dir_.filePath("absent.ini");
        QCOMPARE(branch, "0009");
    }

    // An empty host column marks a text that must be refused. The ports cover both ends of the
    // range: 65535 is accepted, 0 and 65536 are not.
    void serverAddress_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("name") << "appserver.example:7000"
                              << "appserver.example" << 7000;
        QTest::newRow("ipv4") << "10.0.0.5:65535"
                              << "10.0.0.5" << 65535;
        // The brackets separate the colons of the address from the one before the port, and they
        // are not part of the resulting host.
        QTest::newRow("ipv6 in brackets") << "[::1]:7001"
                                          << "::1" << 7001;
        QTest::newRow("no port") << "localhost"
                                 << "" << 0;
        QTest::newRow("empty port") << "localhost:"
                                    << "" << 0;
        QTest::newRow("no host") << ":7000"
                                 << "" << 0;
        QTest::newRow("port zero") << "localhost:0"
                                   << "" << 0;
        QTest::newRow("port too big") << "localhost:65536"
                                      << "" << 0;
        QTest::newRow("port not a number") << "localhost:sete"
                                           << "" << 0;
    }
    void serverAddress() {
        QFETCH(QString, text);
        // This variable does not hide the namespace of the same name: before :: the compiler looks
        // up only namespaces and types, so host::parseServerAddress still resolves.
        QFETCH(QString, host);
        QFETCH(int, port);
        if (host.isEmpty()) {
            // The fragment is the input itself, so the error must quote the text that was refused.
            expectError([&] { host::parseServerAddress(text); }, text);
            return;
        }
        const host::ServerAddress address = host::parseServerAddress(text);
        QCOMPARE(address.host, host);
        QCOMPARE(address.port, port);
    }

    void badSettingsAreClearErrors() {
        expectError(
            [&] {
                resolve({"--config", dir_.filePath("nao-existe.ini")});
            },
            "Arquivo de configuração não encontrado");
        QProcessEnvironment env;
        env.insert("MAC_SERVER", "servidor-sem-porta");
        expectError([&] { resolve({}, env); },
                    "Endereço do servidor de aplicação inválido: \"servidor-sem-porta\"");
    }

    // The desk's libraries read these by themselves and would take their default for a bad
    // value; the host refuses it at start. An empty value is not given.
    void deskVariables_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("timeout, letters") << "MAC_CALL_TIMEOUT_MS"
                                          << "abc" << false;
        QTest::newRow("timeout, zero") << "MAC_CALL_TIMEOUT_MS"
                                       << "0" << false;
        QTest::newRow("timeout, a unit after") << "MAC_CONNECT_TIMEOUT_MS"
                                               << "5s" << false;
        // The limit is inclusive: 24 * 60 * 60 * 1000 = 86400000 ms is accepted, and one
        // millisecond more is refused in the next row.
        QTest::newRow("timeout, a day") << "MAC_CONNECT_TIMEOUT_MS"
                                        << "86400000" << true;
        QTest::newRow("timeout, past a day") << "MAC_CONNECT_TIMEOUT_MS"
                                             << "86400001" << false;
        QTest::newRow("timeout, empty") << "MAC_CALL_TIMEOUT_MS"
                                        << "" << true;
        // Zero is valid here and turns the spin off, while the same value is refused for a
        // timeout.
        QTest::newRow("spin, off") << "MAC_CALL_SPIN_US"
                                   << "0" << true;
        QTest::newRow("spin, negative") << "MAC_CALL_SPIN_US"
                                        << "-1" << false;
        QTest::newRow("fast path, off") << "MAC_DESK_FAST_PATH"
                                        << "0" << true;
        QTest::newRow("fast path, a word") << "MAC_DESK_FAST_PATH"
                                           << "no" << false;
        QTest::newRow("fast path, two") << "MAC_DESK_FAST_PATH"
                                        << "2" << false;
        QTest::newRow("separator, a comma") << "MAC_DECIMAL_SEPARATOR"
                                            << "," << true;
        QTest::newRow("separator, two characters") << "MAC_DECIMAL_SEPARATOR"
                                                   << ",," << false;
    }
    // An accepted row has nothing to compare: it passes when resolve returns without throwing. A
    // refused row must name both the variable and the value, as in "valor inválido em
    // MAC_CALL_TIMEOUT_MS: abc".
    void deskVariables() {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        QProcessEnvironment env;
        env.insert(variable, value);
        if (accepted) {
            resolve({}, env);
        } else {
            expectError([&] { resolve({}, env); },
                        QStringLiteral("valor inválido em %1: %2").arg(variable, value));
        }
    }
};

// Supplies a main() with a QCoreApplication, so the tests need no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_host_settings)
#include "tst_settings.moc"
