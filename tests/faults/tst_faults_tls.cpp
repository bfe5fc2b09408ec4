// TLS between desk and server, on loopback with certificates made at test time: a desk
// that trusts the server's authority is served; one that trusts another authority, a plain
// desk at a TLS server and a TLS desk at a plain server all fail with a clear message; the
// key never shows in the server's log; a handshake left unfinished is closed at the hello
// deadline; a desk's certificate from its settings proves it where the server trusts its
// authority; bad TLS settings (a key that is not the certificate's, a certificate expired
// or not yet valid) stop the server at start-up, and one about to expire or a key others
// can read are warned about; SIGHUP puts a renewed certificate in force for new desks
// without dropping the connected ones.
#include "deskconnection.h"
#include "deskdatabase.h"
#include "methodanswer.h"
#include "metricsscrape.h"
#include "network/sessionprotocol.h"
#include "serverprocess.h"
#include "testcertificates.h"
#include "wireclient.h"

#include "datasnap/deskidentity.h"
#include "datasnap/socketconnection.h"
#include "host/settings.h"
#include "velmora/environment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Drives a separate server process over loopback and judges it by what the desk is told, by the
// certificate the server presents, or by the server's log, output and exit code. initTestCase()
// makes the common certificate files once and the tests share them, so a test that must alter a
// server's files works on copies or on a pair made for it. The desk's side is set through free
// functions, whose values have to be in place before openingFailure() connects and cleared before
// the next test. Data rows name files by short words or placeholders, which the tests turn into
// paths.
class tst_faults_tls : public QObject {
    Q_OBJECT

    DeskDatabase db_;
    TestCertificates certificates_;

    // What the host reads from its INI file and environment, with no options.
    static host::HostSettings hostSettings(const QString& iniFile,
                                           const QProcessEnvironment& environment) {
        // Only the program name is parsed, so no option is set and each value has to come from the
        // environment, the INI file or these defaults. The tests take just the TLS paths from the
        // result; the port they connect to comes from the running server.
        const host::SettingsDefaults defaults{iniFile, {}, {}, QStringLiteral("127.0.0.1:47300")};
        QCommandLineParser parser;
        parser.addOptions(host::hostOptions(defaults));
        parser.parse({QStringLiteral("mac-host")});
        return host::resolveSettings(parser, environment, defaults);
    }

    // Certificate and key go together because the server refuses one without the other, as the
    // "certificate without key" row checks. Callers append further options to this list.
    QStringList serverTls() const {
        return {"--tls-cert", certificates_.serverCertificate(), "--tls-key",
                certificates_.serverKey()};
    }

private Q_SLOTS:
    void initTestCase() {
        if (!QSslSocket::supportsSsl()) {
            // A skip in initTestCase() makes Qt Test skip the whole class, so no test runs without
            // the certificates made below.
            QSKIP("Qt has no TLS backend here");
        }
        // One clock reading serves both dated pairs. "expired" ran out 60 seconds ago and "later"
        // starts in a day, so each fails for its dates alone; the gap of a day also keeps "later"
        // from becoming valid while the tests run.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QVERIFY2(certificates_.make() &&
                     certificates_.makeDated("expired", now.addDays(-60), now.addSecs(-60)) &&
                     certificates_.makeDated("later", now.addDays(1), now.addDays(60)),
                 qPrintable(certificates_.failure()));
    }

    // Qt Test calls this after each data row, also when a check failed and the test returned
    // early, so the authority set for one row cannot decide the next one.
    void cleanup() { datasnap::SetDeskCredentials({}); }

    void onlyADeskTrustingTheServersAuthorityGetsIn_data() {
        QTest::addColumn<bool>("serverTls");
        QTest::addColumn<QString>("deskAuthority"); // "ca", "other" or "" for plain TCP
        QTest::addColumn<QString>("failure");       // "" when served
        const QString secure = QStringLiteral("falha na conexão segura (TLS)");
        QTest::newRow("trusted authority") << true << "ca" << QString();
        QTest::newRow("another authority") << true << "other" << secure;
        QTest::newRow("plain desk, TLS server")
            << true << QString() << QStringLiteral("Não foi possível conectar");
        QTest::newRow("TLS desk, plain server") << false << "ca" << secure;
        QTest::newRow("plain both") << false << QString() << QString();
    }

    // Each row starts its own server, with or without TLS, and then makes one desk connection. A
    // refusal is checked twice: for the general opening that names the address, and for the piece
    // given by the row. For the plain desk that piece is part of the opening itself, so its row
    // asks for no TLS wording.
    void onlyADeskTrustingTheServersAuthorityGetsIn() {
        QFETCH(bool, serverTls);
        QFETCH(QString, deskAuthority);
        QFETCH(QString, failure);
        ServerProcess server;
        QVERIFY2(server.start(db_.url(), serverTls ? this->serverTls() : QStringList{}),
                 qPrintable(server.failure()));
        // The credentials must be set before openingFailure() connects. A row with neither word
        // gives an empty path, which is how the desk is told to use plain TCP.
        datasnap::SetDeskCredentials(
            {.tlsCaFile = deskAuthority == QLatin1String("ca")      ? certificates_.authority()
                          : deskAuthority == QLatin1String("other") ? certificates_.otherAuthority()
                                                                    : QString()});
        const QString shown = openingFailure(server.port());
        if (failure.isEmpty()) {
            QCOMPARE(shown, QString());
        } else {
            QVERIFY2(shown.startsWith(QStringLiteral("Não foi possível conectar ao servidor de "
                                                     "aplicação em 127.0.0.1:")),
                     qPrintable(shown));
            QVERIFY2(shown.contains(failure), qPrintable(shown));
        }
        // Exit code 0 is asked of the refused rows too: a failed handshake must not keep the
        // server from stopping normally. The log is searched only after the server has ended.
        QCOMPARE(server.stop(), 0);
        QFile key(certificates_.serverKey());
        QVERIFY(key.open(QIODevice::ReadOnly));
        // Index 1 skips the PEM header, which is the same for other keys of its kind, and takes
        // the first line of the key's own data. Finding that line in the log would mean key
        // material was written there.
        const QList<QByteArray> keyLines = key.readAll().split('\n');
        QVERIFY(!server.log().contains(QString::fromLatin1(keyLines.at(1))));
    }

    // The host's settings, through the operator's environment, to the connection.
    void theDeskTrustsTheAuthorityOfItsSettings_data() {
        QTest::addColumn<QString>("iniAuthority");
        QTest::addColumn<QString>("environmentAuthority");
        QTest::addColumn<bool>("served");
        QTest::newRow("INI file") << "ca" << QString() << true;
        // The INI file names the wrong authority here, so the desk can be served only if the
        // environment's value replaces it. The next row is the opposite proof: a wrong authority
        // in the environment must reach the connection and make it fail.
        QTest::newRow("environment wins") << "other"
                                          << "ca" << true;
        QTest::newRow("environment, another authority") << QString() << "other" << false;
    }

    void theDeskTrustsTheAuthorityOfItsSettings() {
        QFETCH(QString, iniAuthority);
        QFETCH(QString, environmentAuthority);
        QFETCH(bool, served);
        const auto file = [this](const QString& which) {
            return which == QLatin1String("ca")      ? certificates_.authority()
                   : which == QLatin1String("other") ? certificates_.otherAuthority()
                                                     : QString();
        };
        QTemporaryDir dir;
        const QString iniFile = dir.filePath(QStringLiteral("mac-host.ini"));
        // The QSettings is a temporary: its destructor at the end of the statement writes the
        // file, so the value is on disk before hostSettings() reads it.
        QSettings(iniFile, QSettings::IniFormat)
            .setValue(QStringLiteral("tlsCa"), file(iniAuthority));
        QProcessEnvironment environment;
        // The variable is inserted even when the row leaves it empty, so the "INI file" row also
        // checks that an empty variable does not hide the INI value.
        environment.insert(QStringLiteral("MAC_TLS_CA"), file(environmentAuthority));
        const host::HostSettings settings = hostSettings(iniFile, environment);

        ServerProcess server;
        QVERIFY2(server.start(db_.url(), serverTls()), qPrintable(server.failure()));
        // Only the authority is copied from the resolved settings. The desk therefore succeeds or
        // fails by that one path, with no certificate of its own.
        velmora::Environment desk;
        desk.tlsCaFile = settings.tlsCaFile;
        velmora::SetEnvironment(desk);
        const QString shown = openingFailure(server.port());
        QVERIFY2(shown.isEmpty() == served, qPrintable(shown));
        velmora::SetEnvironment({});
    }

    // The desk's own certificate, from its settings, proves it to a server that trusts its
    // authority; without one, or with a file that does not read, the desk is told why.
    void theDeskShowsTheCertificateOfItsSettings_data() {
        QTest::addColumn<QString>("iniCertificate");
        QTest::addColumn<QString>("environmentCertificate");
        QTest::addColumn<QString>("failure"); // "" when served
        QTest::newRow("INI file") << "trusted" << QString() << QString();
        QTest::newRow("environment wins") << "other"
                                          << "trusted" << QString();
        QTest::newRow("another authority's")
            << QString() << "other" << QStringLiteral("certificado da estação não foi aceito");
        QTest::newRow("none") << QString() << QString()
                              << QStringLiteral("a estação não enviou nenhum");
        QTest::newRow("unreadable")
            << "missing" << QString() << QStringLiteral("certificado da estação ilegível");
    }

    // Follows a certificate path from INI file or environment, through the resolved settings, into
    // the desk's environment, and then connects to a server that demands desk certificates. The
    // server's authority is correct in every row, so a refusal can come only from the desk's own
    // certificate.
    void theDeskShowsTheCertificateOfItsSettings() {
        QFETCH(QString, iniCertificate);
        QFETCH(QString, environmentCertificate);
        QFETCH(QString, failure);
        // An empty word must stay an empty path: passing it to deskCertificate() would ask for the
        // path of a certificate without a name, and the "none" row needs no certificate at all.
        const auto file = [this](const QString& which) {
            return which.isEmpty() ? QString() : certificates_.deskCertificate(which);
        };
        QTemporaryDir dir;
        const QString iniFile = dir.filePath(QStringLiteral("mac-host.ini"));
        {
            // The inner block ends the life of the QSettings, which writes the file before
            // hostSettings() reads it.
            QSettings ini(iniFile, QSettings::IniFormat);
            ini.setValue(QStringLiteral("tlsCa"), certificates_.authority());
            ini.setValue(QStringLiteral("tlsCert"), file(iniCertificate));
            // The key is set whenever either source names a certificate, since both use the same
            // desk key. In the "none" row neither does, so the desk has no certificate and no key.
            if (!iniCertificate.isEmpty() || !environmentCertificate.isEmpty()) {
                ini.setValue(QStringLiteral("tlsKey"), certificates_.deskKey());
            }
        }
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("MAC_TLS_CERT"), file(environmentCertificate));
        const host::HostSettings settings = hostSettings(iniFile, environment);

        // The server does not accept --tls-client-ca without --desks-file, so a list with the
        // desk's name is written first. It is closed before the server starts, because buffered
        // text might otherwise not be in the file yet.
        const QString desks = dir.filePath(QStringLiteral("estacoes"));
        QFile list(desks);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(TestCertificates::deskName().toUtf8() + " 0001 -\n");
        list.close();
        ServerProcess server;
        QVERIFY2(server.start(db_.url(), serverTls() + QStringList{"--tls-client-ca",
                                                                   certificates_.authority(),
                                                                   "--desks-file", desks}),
                 qPrintable(server.failure()));
        velmora::Environment desk;
        desk.tlsCaFile = settings.tlsCaFile;
        desk.tlsCertFile = settings.tlsCertFile;
        desk.tlsKeyFile = settings.tlsKeyFile;
        velmora::SetEnvironment(desk);
        const QString shown = openingFailure(server.port());
        // Cleared before the check, because a failing QVERIFY2 returns at once and would leave
        // this desk's certificate set for the tests that follow.
        velmora::SetEnvironment({});
        QVERIFY2(failure.isEmpty() ? shown.isEmpty() : shown.contains(failure), qPrintable(shown));
    }

    void sighupPutsTheRotatedCertificateInForce_data() {
        QTest::addColumn<QString>("rotation"); // what replaces the server's files
        QTest::addColumn<bool>("renewed");     // whether new desks then see the renewed one
        QTest::addColumn<QString>("logged");
        QTest::newRow("renewed pair")
            << "renewed" << true << "recarregado: certificado e chave TLS";
        QTest::newRow("key that is no key")
            << "broken key" << false << "mantido o anterior: certificado e chave TLS";
        QTest::newRow("certificate missing")
            << "no certificate" << false << "mantido o anterior: certificado e chave TLS";
    }

    // Replaces the files under a running server, signals it, and compares the certificate seen by
    // a desk connected before with the one seen by a desk connecting afterwards. When the new pair
    // cannot be loaded, the old one must stay in force, so a bad rotation costs no service.
    void sighupPutsTheRotatedCertificateInForce() {
        QFETCH(QString, rotation);
        QFETCH(bool, renewed);
        QFETCH(QString, logged);
        QTemporaryDir dir;
        const QString certificate = dir.filePath(QStringLiteral("server.pem"));
        const QString key = dir.filePath(QStringLiteral("server.key"));
        // The server runs on copies because the test deletes and replaces its files; the shared
        // originals are still needed by other rows and tests.
        QVERIFY(QFile::copy(certificates_.serverCertificate(), certificate));
        QVERIFY(QFile::copy(certificates_.serverKey(), key));
        ServerProcess server;
        QVERIFY2(server.start(db_.url(), {"--tls-cert", certificate, "--tls-key", key}),
                 qPrintable(server.failure()));
        const QSslCertificate original = QSslCertificate::fromPath(certificate).value(0);
        // If both certificates were equal, the last comparison would pass whether or not the
        // server had reloaded, so their difference is established first.
        QVERIFY(original != QSslCertificate::fromPath(certificates_.renewedCertificate()).value(0));
        WireClient connected;
        QVERIFY(connected.connectEncryptedTo(server.port(), certificates_.authority()));
        QVERIFY(connected.hello());
        QCOMPARE(connected.peerCertificate(), original);

        // QFile::copy() does not overwrite an existing file, so both old files must go before the
        // new ones are put in place.
        QVERIFY(QFile::remove(certificate) && QFile::remove(key));
        if (rotation == QLatin1String("renewed")) {
            QVERIFY(QFile::copy(certificates_.renewedCertificate(), certificate));
            QVERIFY(QFile::copy(certificates_.renewedKey(), key));
        } else if (rotation == QLatin1String("broken key")) {
            QVERIFY(QFile::copy(certificates_.renewedCertificate(), certificate));
            // The certificate is copied in place of the key: the file exists and can be read, but
            // holds no key. The last case below leaves the certificate out instead and renews only
            // the key.
            QVERIFY(QFile::copy(certificates_.renewedCertificate(), key));
        } else {
            QVERIFY(QFile::copy(certificates_.renewedKey(), key));
        }
        QVERIFY(::kill(server.pid(), SIGHUP) == 0);
        // The signal is handled some time after kill() returns, so the log is polled until the
        // outcome appears. Connecting the fresh desk earlier could show the old certificate even
        // in a rotation that succeeds.
        QTRY_VERIFY2(server.log().contains(logged), qPrintable(server.log()));

        // The desk connected before goes on, on the same connection.
        QVERIFY(answerOf(connected.call("GetProgServico", {"0001", "ASL", "", "T"})).succeeded());
        WireClient fresh;
        QVERIFY(fresh.connectEncryptedTo(server.port(), certificates_.authority()));
        QVERIFY(fresh.hello());
        const QSslCertificate expected =
            renewed ? QSslCertificate::fromPath(certificates_.renewedCertificate()).value(0)
                    : original;
        // For "renewed" the fresh desk must see the new certificate; for the two failed rotations
        // it must see the original one, although that is no longer on disk.
        QCOMPARE(fresh.peerCertificate(), expected);
        QCOMPARE(server.stop(), 0);
    }

    // A peer that never finishes the handshake, silent or stopping inside its ClientHello,
    // is closed at the hello deadline: no answer can reach it, so there is no grace to wait.
    void theHandshakeIsBoundByTheHelloTimeout_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("silent") << QByteArray();
        // A handshake record announcing 512 bytes of ClientHello, and a few of them.
        QTest::newRow("half a ClientHello")
            << QByteArray::fromHex("160301020001000200fc0303") + QByteArray(32, '\x2a');
    }
    // Uses a bare TCP socket, since a TLS client would complete the handshake by itself. The
    // second row sends 44 bytes, 12 from the hex text and 32 of filling, and then falls silent.
    void theHandshakeIsBoundByTheHelloTimeout() {
        QFETCH(QByteArray, sent);
        constexpr int helloTimeoutMs = 500;
        ServerProcess server;
        QVERIFY2(
            server.start(db_.url(), serverTls() + QStringList{"--hello-timeout-ms",
                                                              QString::number(helloTimeoutMs)}),
            qPrintable(server.failure()));
        QTcpSocket peer;
        QElapsedTimer clock;
        // Started before connecting, so the measured time includes the connection and can only
        // overstate how long the server waited.
        clock.start();
        peer.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(peer.waitForConnected(10000));
        peer.write(sent);
        // waitForBytesWritten() returns false when there is nothing to write, which is the normal
        // case for the silent row.
        QVERIFY(peer.waitForBytesWritten(10000) || sent.isEmpty());
        // The server may already have closed during the wait above, and waitForDisconnected()
        // returns false on a socket that is no longer connected, so the state is looked at first.
        QVERIFY(peer.state() == QAbstractSocket::UnconnectedState ||
                peer.waitForDisconnected(20000));
        // Waiting out the grace of a close that can send nothing would take the deadline
        // and all of it; the margin is the scheduler's.
        QVERIFY2(clock.elapsed() < helloTimeoutMs + appserver::network::kCloseGraceMs - 200,
                 qPrintable(QString::number(clock.elapsed())));
    }

    // Words starting with @ stand for paths known only once the certificates are made, and are
    // replaced in arguments and messages alike. Each row keeps its other settings usable, so that
    // the expected message is the one that stops the server: /dev/null, for example, is a desk
    // list that can be read, which leaves the authority as the unreadable file.
    void badTlsSettingsStopTheServer_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("message"); // every piece in the output
        QTest::newRow("certificate without key")
            << QStringList{"--tls-cert", "@cert"} << QStringList{"vão juntos"};
        QTest::newRow("certificate unreadable")
            << QStringList{"--tls-cert", "/nonexistent.pem", "--tls-key", "@key"}
            << QStringList{"certificado TLS ilegível"};
        QTest::newRow("key is no key") << QStringList{"--tls-cert", "@cert", "--tls-key", "@cert"}
                                       << QStringList{"chave TLS ilegível"};
        QTest::newRow("key of another certificate")
            << QStringList{"--tls-cert", "@cert", "--tls-key", "@foreignkey"}
            << QStringList{"a chave TLS @foreignkey não é a do certificado @cert"};
        QTest::newRow("certificate expired")
            << QStringList{"--tls-cert", "@expired.pem", "--tls-key", "@expired.key"}
            << QStringList{"certificado TLS vencido em", "@expired.pem"};
        QTest::newRow("certificate not yet valid")
            << QStringList{"--tls-cert", "@later.pem", "--tls-key", "@later.key"}
            << QStringList{"certificado TLS ainda não válido (vale a partir de", "@later.pem"};
        QTest::newRow("client authority unreadable")
            << QStringList{"--tls-cert",   "@cert",     "--tls-key",       "@key",
                           "--desks-file", "/dev/null", "--tls-client-ca", "/nonexistent.pem"}
            << QStringList{"autoridade dos certificados de estação ilegível"};
        QTest::newRow("client authority without a desk list")
            << QStringList{"--tls-cert", "@cert", "--tls-key", "@key", "--tls-client-ca", "@cert"}
            << QStringList{"--tls-client-ca exige --desks-file"};
    }

    void badTlsSettingsStopTheServer() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, message);
        // Going through pointers changes both lists in place, so an expected message names the
        // same path that was passed as an argument.
        for (QStringList* texts : {&arguments, &message}) {
            texts->replaceInStrings(QStringLiteral("@cert"), certificates_.serverCertificate());
            texts->replaceInStrings(QStringLiteral("@key"), certificates_.serverKey());
            texts->replaceInStrings(QStringLiteral("@foreignkey"),
                                    certificates_.otherAuthorityKey());
            // Must come last: it turns a leading @ into the certificates' directory, so
            // "@expired.pem" becomes that directory followed by "/expired.pem". Run earlier, it
            // would also catch "@cert" and "@key" and make them names of files in that directory.
            texts->replaceInStrings(QRegularExpression(QStringLiteral("^@")),
                                    certificates_.file(QString()) + QLatin1Char('/'));
        }
        QString output;
        // Exit code 2 is how the server reports settings it refuses. The command is run to its end
        // here, unlike ServerProcess, which expects the server to stay up.
        QCOMPARE(runServerCommand(QStringList{"--db", db_.url()} + arguments, &output), 2);
        for (const QString& piece : message) {
            QVERIFY2(output.contains(piece), qPrintable(output));
        }
    }

    // What still works but soon will not, or lets others read the key, is logged at start;
    // the expiry is in the metrics in any case.
    void whatWillSoonFailIsWarnedAbout_data() {
        QTest::addColumn<int>("daysLeft");
        QTest::addColumn<bool>("othersRead");
        QTest::newRow("expiring, key readable by all") << 10 << true;
        QTest::newRow("a year left, key private") << 365 << false;
    }

    // Each row makes its own pair, "days10" or "days365", and expects the two warnings
    // independently of each other. The server must start in both cases, since neither condition
    // stops it.
    void whatWillSoonFailIsWarnedAbout() {
        QFETCH(int, daysLeft);
        QFETCH(bool, othersRead);
        const QString name = QStringLiteral("days%1").arg(daysLeft);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Validity begins a day ago, so the certificate is already in force and only its end date
        // matters.
        QVERIFY2(certificates_.makeDated(name, now.addDays(-1), now.addDays(daysLeft)),
                 qPrintable(certificates_.failure()));
        const QString certificate = certificates_.file(name + ".pem");
        const QString key = certificates_.file(name + ".key");
        if (othersRead) {
            // Gives the key mode 0644: the owner may write, while the group and others may read.
            QVERIFY(QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther));
        }
        ServerProcess server;
        // Port 0 lets the system choose a free port for the metrics; metricsPortOf() finds out
        // which one it was.
        QVERIFY2(server.start(db_.url(), {"--tls-cert", certificate, "--tls-key", key,
                                          "--metrics-listen", "127.0.0.1:0"}),
                 qPrintable(server.failure()));
        const QString log = server.log();
        const QString expiring = QStringLiteral("o certificado TLS %1 vence em").arg(certificate);
        const QString readable = QStringLiteral("a chave TLS %1 pode ser lida").arg(key);
        // Comparing with == checks both directions: with 10 days left the warning must be there,
        // and with 365 it must be absent. The same holds for the key's permissions below.
        QVERIFY2(log.contains(expiring) == (daysLeft < 30), qPrintable(log));
        QVERIFY2(log.contains(readable) == othersRead, qPrintable(log));
        const HttpAnswer metrics = httpGet(metricsPortOf(server), "/metrics");
        // The series carries the end date as seconds since the epoch. Such a number fits a double
        // exactly, so the comparison loses nothing.
        QCOMPARE(
            seriesValue(metrics.body, "mac_appserver_tls_certificate_expiry_timestamp_seconds"),
            double(QSslCertificate::fromPath(certificate).first().expiryDate().toSecsSinceEpoch()));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(tst_faults_tls)
#include "tst_faults_tls.moc"
