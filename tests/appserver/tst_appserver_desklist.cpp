// The desk list's file and the throttle of failed hellos, on their own: which lines the
// list refuses and why, what a line grants; how many failures block an address, for how
// long, and that another address is never touched.
#include "access/desklist.h"
#include "access/failurethrottle.h"

#include <QTest>

using appserver::access::FailureThrottle;

namespace {

// 64 hexadecimal digits, the length of a SHA-256 digest; decoded, they are 32 bytes of 0xAA.
const QByteArray digest64 = QByteArray(64, 'a');

} // namespace

class tst_appserver_desklist : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each reason is only the start of the expected message, as the test compares with startsWith.
    // Line numbers count comments and blank lines too.
    void refusedLinesAreNamed_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("two fields") << QByteArray("balcao GRU1\n") << "linha 1: esperava";
        QTest::newRow("accented name, after a comment")
            << QByteArray("# lista\nbalcão GRU1 -\n") << "linha 2: nome de estação";
        QTest::newRow("branch list with a blank code")
            << QByteArray("balcao GRU1,,GIG1 -\n") << "linha 1: filiais inválidas";
        QTest::newRow("digest too short")
            << QByteArray("balcao GRU1 sha256:abc\n") << "linha 1: credencial inválida";
        QTest::newRow("token in the clear")
            << QByteArray("balcao GRU1 segredo\n") << "linha 1: credencial inválida";
        QTest::newRow("name twice")
            << QByteArray("a GRU1 -\n\nb * -\na GIG1 -\n") << "linha 4: estação a repetida";
        // A digest has to lead to one desk, since byTokenDigest looks a desk up by it alone; the
        // message names both desks.
        QTest::newRow("digest twice")
            << QByteArray("a GRU1 sha256:" + digest64 + "\nb GIG1 sha256:" + digest64 + "\n")
            << "linha 2: a credencial de b é a mesma de a";
    }

    void refusedLinesAreNamed() {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        // The parser returns either the table or the reason for refusal as a QString, so the
        // alternative held tells whether the list was accepted.
        const auto parsed = appserver::access::parseDeskList(text);
        QVERIFY(std::holds_alternative<QString>(parsed));
        QVERIFY2(std::get<QString>(parsed).startsWith(reason),
                 qPrintable(std::get<QString>(parsed)));
    }

    void aLineGrantsItsBranches() {
        // The text mixes an indented comment, a blank line, a tab, repeated spaces and trailing
        // spaces, all of which must be tolerated around the fields.
        const auto parsed = appserver::access::parseDeskList(
            "  # nome filiais credencial\n\nbalcao-07\tGRU1,GRU2   sha256:" + digest64 +
            "  \nsupervisao * -\n");
        QVERIFY(std::holds_alternative<appserver::access::DeskTable>(parsed));
        const appserver::access::DeskTable& table = std::get<appserver::access::DeskTable>(parsed);
        QCOMPARE(table.size(), 2);
        // The file holds the digest in hexadecimal, but the lookup takes the raw bytes.
        const appserver::access::DeskEntry* desk =
            table.byTokenDigest(QByteArray::fromHex(digest64));
        QVERIFY(desk && desk->name == QLatin1String("balcao-07"));
        // Branch codes match whole: GRU is a prefix of the granted GRU2 and is still refused.
        QVERIFY(desk->grants("GRU2") && !desk->grants("GRU") && !desk->grants("BSB1"));
        // The asterisk grants a branch that the list mentions nowhere.
        QVERIFY(table.byName("supervisao")->grants("BSB1"));
        // A certificate-only desk has no token a digest could match.
        QCOMPARE(table.byTokenDigest(QByteArray()), nullptr);
    }

    void anAddressIsBlockedAfterItsFailuresForAWhile() {
        FailureThrottle throttle;
        // Times are passed in and not read from a clock, so the test covers whole blocking periods
        // without sleeping.
        const auto start = FailureThrottle::Clock::time_point{} + std::chrono::hours(1);
        // Starting at 1 leaves the address one failure short of the limit, and failed() must
        // return false for each of these.
        for (int i = 1; i < FailureThrottle::kMaxFailures; ++i) {
            QVERIFY(!throttle.failed("10.0.0.5", start + std::chrono::seconds(i)));
        }
        QVERIFY(!throttle.blocked("10.0.0.5", start + std::chrono::seconds(10)));
        const auto crossed = start + std::chrono::seconds(10);
        // The failure that reaches the limit is the one for which failed() returns true, and the
        // block runs from its time.
        QVERIFY(throttle.failed("10.0.0.5", crossed));
        QVERIFY(throttle.blocked("10.0.0.5",
                                 crossed + FailureThrottle::kBlock - std::chrono::seconds(1)));
        QVERIFY(!throttle.blocked("10.0.0.6", crossed));
        // The end of the block is exclusive: one second before it the address is still blocked,
        // exactly at it no longer.
        QVERIFY(!throttle.blocked("10.0.0.5", crossed + FailureThrottle::kBlock));
    }

    void failuresSpreadBeyondTheWindowDoNotBlock() {
        FailureThrottle throttle;
        auto when = FailureThrottle::Clock::time_point{} + std::chrono::hours(1);
        for (int i = 0; i < 3 * FailureThrottle::kMaxFailures; ++i) {
            // With a limit of N, N failures have N - 1 gaps between them, so they span about one
            // whole window and the oldest is leaving as the newest arrives. Over three times the
            // limit, a count that never forgot would block.
            when += FailureThrottle::kWindow / (FailureThrottle::kMaxFailures - 1);
            QVERIFY(!throttle.failed("10.0.0.5", when));
        }
        QVERIFY(!throttle.blocked("10.0.0.5", when));
    }

    // A flood of addresses keeps the memory bounded, and an address already blocked stays so.
    void theAddressesRememberedAreBounded() {
        FailureThrottle throttle;
        const auto when = FailureThrottle::Clock::time_point{} + std::chrono::hours(1);
        for (int i = 0; i < FailureThrottle::kMaxFailures; ++i) {
            throttle.failed("10.0.0.5", when);
        }
        // Every failure has the same time, so none can expire and only the cap limits the memory.
        // With the blocked address, kMaxAddresses + 11 distinct ones are reported, so 11 must go
        // unremembered, and the blocked one may not be among them.
        for (int i = 0; i < FailureThrottle::kMaxAddresses + 10; ++i) {
            // Dividing by 250 keeps both last parts of the address distinct per index: 251 gives
            // 10.1.1.1. None of them equals 10.0.0.5.
            throttle.failed(QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250), when);
        }
        QVERIFY(throttle.blocked("10.0.0.5", when));
        QCOMPARE(throttle.size(), FailureThrottle::kMaxAddresses);
    }
};

// No application object is needed, as nothing here uses an event loop.
QTEST_APPLESS_MAIN(tst_appserver_desklist)
#include "tst_appserver_desklist.moc"
