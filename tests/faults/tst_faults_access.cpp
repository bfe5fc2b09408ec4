// Access control: a server with an access token admits only desks whose hello carries it
// and tells the others why; a server without one refuses to listen beyond loopback; the
// token comes from a file or the environment and never shows in the log.
#include "deskconnection.h"
#include "deskdatabase.h"
#include "methodanswer.h"
#include "serverprocess.h"
#include "wireclient.h"

#include "contract/canprogserv.h"
#include "datasnap/deskidentity.h"
#include "datasnap/socketconnection.h"
#include "host/settings.h"
#include "velmora/environment.h"

#include <QCborMap>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Long enough that its first eight characters serve both as a wrong token and as the text searched
// for in the log.
const QString serverToken = QStringLiteral("t0k3n-de-teste-8f2a41c9");

} // namespace

// The database is shared by the whole class, while each test starts a server of its own. What the
// tests set process-wide, the desk's credentials and the server's token variable, is undone in
// cleanup().
class tst_faults_access : public QObject {
    Q_OBJECT

    DeskDatabase db_;
    QTemporaryDir dir_;

    // Each call overwrites the same file, so only the token written last can be read from the
    // returned path.
    QString tokenFile(const QByteArray& content) {
        const QString path = dir_.filePath(QStringLiteral("token"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) < 0) {
            qFatal("token file not written");
        }
        return path;
    }

private Q_SLOTS:
    // Runs after every data row, also a failed one. A token variable left set would reach the next
    // server: the row of a server without a token comes right after those that use the
    // environment.
    void cleanup() {
        datasnap::SetDeskCredentials({});
        qunsetenv("MAC_APPSERVER_TOKEN");
    }

    void theHelloMustCarryTheServersToken_data() {
        QTest::addColumn<QString>("source"); // where the server reads its token
        QTest::addColumn<QString>("deskToken");
        QTest::addColumn<QString>("refusal"); // "" when admitted
        const QString missing = QStringLiteral("Acesso negado: o servidor de aplicação exige um "
                                               "token de acesso e a estação não enviou nenhum.");
        const QString wrong = QStringLiteral("Acesso negado: o token de acesso da estação não "
                                             "confere com o do servidor de aplicação.");
        for (const QString& source : {QStringLiteral("file"), QStringLiteral("environment")}) {
            const QByteArray s = source.toUtf8();
            QTest::newRow(s + ", no token") << source << QString() << missing;
            // One character too many here and a mere prefix in the next row: a comparison that
            // stopped at the shorter length would admit both.
            QTest::newRow(s + ", wrong token") << source << serverToken + "x" << wrong;
            QTest::newRow(s + ", its prefix") << source << serverToken.left(8) << wrong;
            QTest::newRow(s + ", right token") << source << serverToken << QString();
        }
        // The empty source matches neither branch of the test, so the server starts without a
        // token and must admit the desk although it sends one.
        QTest::newRow("server without token, desk with one")
            << QString() << serverToken << QString();
    }

    void theHelloMustCarryTheServersToken() {
        QFETCH(QString, source);
        QFETCH(QString, deskToken);
        QFETCH(QString, refusal);
        QStringList extra;
        if (source == QLatin1String("file")) {
            // The trailing newline an editor leaves is not part of the token.
            extra << QStringLiteral("--token-file") << tokenFile(serverToken.toUtf8() + "\n");
        } else if (source == QLatin1String("environment")) {
            qputenv("MAC_APPSERVER_TOKEN", serverToken.toUtf8());
        }
        ServerProcess server;
        QVERIFY2(server.start(db_.url(), extra), qPrintable(server.failure()));
        // Must come before openingFailure(), whose new connection sends the hello.
        datasnap::SetDeskCredentials({.accessToken = deskToken});
        const QString failure = openingFailure(server.port());
        if (refusal.isEmpty()) {
            QCOMPARE(failure, QString());
        } else {
            QCOMPARE(failure, QStringLiteral("Não foi possível conectar ao servidor de aplicação "
                                             "em 127.0.0.1:%1: %2")
                                  .arg(server.port())
                                  .arg(refusal));
        }
        QCOMPARE(server.stop(), 0);
        // Searching for the first eight characters also catches a shortened token, and the wrong
        // tokens the desks sent, since those begin the same way.
        QVERIFY(!server.log().contains(serverToken.left(8)));
    }

    // The host's settings, through the operator's environment, to the hello.
    void theDeskSendsTheTokenOfItsSettings_data() {
        QTest::addColumn<QString>("iniToken");
        QTest::addColumn<QString>("environmentToken");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("INI file") << serverToken << QString() << true;
        QTest::newRow("environment") << QString() << serverToken << true;
        // The INI file holds a token the server would refuse, so admission shows that the
        // environment's was taken.
        QTest::newRow("environment wins") << QStringLiteral("antigo") << serverToken << true;
        QTest::newRow("INI file wrong") << QStringLiteral("antigo") << QString() << false;
        QTest::newRow("none") << QString() << QString() << false;
    }

    void theDeskSendsTheTokenOfItsSettings() {
        QFETCH(QString, iniToken);
        QFETCH(QString, environmentToken);
        QFETCH(bool, admitted);
        const QString iniFile = dir_.filePath(QStringLiteral("mac-host.ini"));
        // The directory outlives the row. Without this, the "environment" row would still find the
        // right token that the "INI file" row wrote, and would pass whatever the environment did.
        QFile::remove(iniFile);
        if (!iniToken.isEmpty()) {
            // The block ends the QSettings object, which writes the file out before
            // resolveSettings() reads it.
            QSettings ini(iniFile, QSettings::IniFormat);
            ini.setValue(QStringLiteral("token"), iniToken);
        }
        QProcessEnvironment environment;
        // Inserted even when empty: the "INI file" row thus also requires that an empty variable
        // does not override the file's token.
        environment.insert(QStringLiteral("MAC_TOKEN"), environmentToken);
        const host::SettingsDefaults defaults{iniFile, {}, {}, QStringLiteral("127.0.0.1:47300")};
        QCommandLineParser parser;
        parser.addOptions(host::hostOptions(defaults));
        // Only the program name is parsed, so no command-line option competes with the two sources
        // under test.
        QVERIFY(parser.parse({QStringLiteral("mac-host")}));
        const host::HostSettings settings = host::resolveSettings(parser, environment, defaults);

        qputenv("MAC_APPSERVER_TOKEN", serverToken.toUtf8());
        ServerProcess server;
        QVERIFY2(server.start(db_.url()), qPrintable(server.failure()));
        velmora::SetEnvironment({QStringLiteral("0001"),
                                 {},
                                 QStringLiteral("127.0.0.1"),
                                 server.port(),
                                 settings.accessToken});
        const QString failure = openingFailure(server.port());
        // Passes when both sides agree: no failure for an admitted desk, some failure for a
        // refused one. The check below then makes sure that a refusal was about access and not,
        // say, a server that could not be reached.
        QVERIFY2(failure.isEmpty() == admitted, qPrintable(failure));
        if (!admitted) {
            QVERIFY(failure.contains(QStringLiteral("Acesso negado")));
        }
        velmora::SetEnvironment({});
    }

    void aMalformedTokenIsAProtocolFault_data() {
        QTest::addColumn<QCborValue>("token");
        QTest::newRow("empty") << QCborValue(QString());
        // One character over the limit, the shortest token that is too long.
        QTest::newRow("too long") << QCborValue(
            QString(wire::kMaxTokenLength + 1, QLatin1Char('x')));
        QTest::newRow("not text") << QCborValue(42);
        // The right characters, but as a CBOR byte string instead of text: the type alone must be
        // enough to refuse it.
        QTest::newRow("bytes") << QCborValue(serverToken.toUtf8());
    }

    void aMalformedTokenIsAProtocolFault() {
        QFETCH(QCborValue, token);
        qputenv("MAC_APPSERVER_TOKEN", serverToken.toUtf8());
        ServerProcess server;
        QVERIFY2(server.start(db_.url()), qPrintable(server.failure()));
        // A well-formed hello is encoded and decoded back into a map, so that the token is the one
        // thing wrong with it. Going through the map allows values, such as a number, that are not
        // text.
        QCborMap hello =
            QCborValue::fromCbor(
                wire::EncodeMessage(wire::Hello{QString::fromLatin1(contract::ModuleName), "", ""}))
                .toMap();
        hello.insert(QStringLiteral("token"), token);
        WireClient desk;
        QVERIFY(desk.connectTo(server.port()));
        desk.sendRaw(wire::EncodeFrame(hello.toCborValue().toCbor()));
        QCOMPARE(errorClassOf(desk.receive()), QStringLiteral("EProtocol"));
        // The error answer alone is not enough: the server must also end the connection.
        QVERIFY(desk.waitClosed());
    }

    void theServerWillNotStartOnBadTokenSettings_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Relies on cleanup() having removed the token variable, as a server given a token that
        // way would not meet this refusal.
        QTest::newRow("beyond loopback without token")
            << QStringList{"--listen", "0.0.0.0:0"}
            << QStringLiteral("fora do loopback, exige um token de acesso");
        QTest::newRow("token file missing") << QStringList{"--token-file", "/nonexistent/token"}
                                            << QStringLiteral("arquivo de token ilegível");
        QTest::newRow("token file empty")
            << QStringList{"--token-file", "EMPTY"} << QStringLiteral("arquivo de token vazio");
        // The option does not exist, so the server must stop at it; the test also checks that the
        // complaint leaves out the value that followed.
        QTest::newRow("token on the command line")
            << QStringList{"--token", serverToken} << QStringLiteral("Opção desconhecida: token");
    }

    void theServerWillNotStartOnBadTokenSettings() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // The data row cannot know the file's path, so it holds a placeholder that is replaced
        // here. The file has a space and a newline rather than no bytes, so whitespace alone must
        // count as empty.
        arguments.replaceInStrings(QStringLiteral("EMPTY"), tokenFile(" \n"));
        QString output;
        // Exit code 2 has to come with the expected message, so a start that failed for another
        // reason does not pass.
        QCOMPARE(runServerCommand(QStringList{"--db", db_.url()} + arguments, &output), 2);
        QVERIFY2(output.contains(message), qPrintable(output));
        QVERIFY(!output.contains(serverToken));
    }
};

QTEST_MAIN(tst_faults_access)
#include "tst_faults_access.moc"
