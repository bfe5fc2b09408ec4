// The host:port both programs read; each adds its own rule for the port and the host.
#include "common/hostport.h"

#include <QTest>

// Runs parseHostPort over a table of texts and checks first whether each is accepted, then the
// host and port of those that are. Qt Test calls splitsHostAndPort once for each row its _data
// function adds, under the row's name.
class tst_common_hostport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splitsHostAndPort_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("name") << "appserver.example:7000" << true << "appserver.example" << 7000;
        QTest::newRow("ipv4, highest port") << "10.0.0.5:65535" << true << "10.0.0.5" << 65535;
        // The brackets keep the address's own colons apart from the one before the port, and they
        // are not part of the host returned.
        QTest::newRow("ipv6 in brackets") << "[::1]:7001" << true << "::1" << 7001;
        QTest::newRow("port zero") << "127.0.0.1:0" << true << "127.0.0.1" << 0;
        // In the refused rows the last two columns are fillers: the test does not look at them
        // when nothing was parsed.
        QTest::newRow("no port") << "localhost" << false << "" << 0;
        QTest::newRow("empty port") << "localhost:" << false << "" << 0;
        QTest::newRow("no host") << ":7000" << false << "" << 0;
        QTest::newRow("empty brackets") << "[]:7000" << false << "" << 0;
        QTest::newRow("port too big") << "localhost:65536" << false << "" << 0;
        QTest::newRow("negative port") << "localhost:-1" << false << "" << 0;
        QTest::newRow("port not a number") << "localhost:sete" << false << "" << 0;
    }
    void splitsHostAndPort() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<common::HostPort> parsed = common::parseHostPort(text);
        QCOMPARE(parsed.has_value(), valid);
        // An empty optional must not be dereferenced, so the host and port are compared for
        // accepted texts alone.
        if (parsed) {
            QTEST(parsed->host, "host");
            QTEST(parsed->port, "port");
        }
    }
};

QTEST_GUILESS_MAIN(tst_common_hostport)
#include "tst_hostport.moc"
