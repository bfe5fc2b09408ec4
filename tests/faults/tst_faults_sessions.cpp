// What a connection holds on the server and when it lets go: a desk killed without closing,
// a desk gone silent (as one whose machine vanished), the cap on open connections, past
// which a new desk is told why it is refused while the others go on being served, and a
// flood of connections that never say hello, which locks no desk out.
#include "contract/canprogserv.h"
#include "demoflights.h"
#include "deskconnection.h"
#include "deskdatabase.h"
#include "helloflood.h"
#include "methodanswer.h"
#include "processstats.h"
#include "serverprocess.h"
#include "silentclient.h"
#include "testcertificates.h"
#include "wireclient.h"

#include "datasnap/deskidentity.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int idleTimeoutMs = 2000;
// How long the server may take to notice a close; only bounds the waiting, never asserted.
constexpr int settleMs = 10000;

const QString busyClass = QStringLiteral("EServerBusy");

QByteArray helloFrame() {
    return wire::EncodeMessageFrame(
        wire::Hello{QString::fromLatin1(contract::ModuleName), "dd/MM/yyyy", "HH:mm:ss"});
}

bool served(WireClient& client) {
    return answerOf(client.call("GetSiglaComp", {"0001", "C001", "0000000001", "1001", "01",
                                                 "02/03/2026 06:15:00"}))
        .succeeded();
}

// A new desk gets in before the deadline; a refused one retries, since the server frees a
// slot only once it has seen the close.
std::unique_ptr<WireClient> admittedWithin(quint16 port, int ms) {
    const QDeadlineTimer deadline(ms);
    do {
        auto client = std::make_unique<WireClient>();
        if (client->connectTo(port) && client->hello()) {
            return client;
        }
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    return nullptr;
}

// What a new desk gets for its hello: past the cap an error, after which it is closed.
std::optional<wire::Message> refusalOf(quint16 port) {
    WireClient client;
    if (!client.connectTo(port)) {
        return std::nullopt;
    }
    client.send(wire::Hello{QString::fromLatin1(contract::ModuleName), "dd/MM/yyyy", "HH:mm:ss"});
    auto answer = client.receive();
    if (!answer || std::holds_alternative<wire::Welcome>(*answer)) {
        return answer;
    }
    return client.waitClosed() ? answer : std::nullopt;
}

} // namespace

class tst_faults_sessions : public QObject {
    Q_OBJECT

    DeskDatabase db_;
    TestCertificates certificates_;

    // Rows for a test run over each transport (each has its own worker).
    static void transports() {
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain TCP") << false;
        QTest::newRow("TLS") << true;
    }

    // The server's TLS options, with certificates made; false when they cannot be.
    bool withTls(QStringList& options) {
        if (!certificates_.make()) {
            return false;
        }
        options += {"--tls-cert", certificates_.serverCertificate(), "--tls-key",
                    certificates_.serverKey()};
        return true;
    }

private Q_SLOTS:
    void aKilledDeskFreesItsSession() {
        ServerProcess server;
        QVERIFY2(server.start(db_.url(), {"--max-connections", "1"}), qPrintable(server.failure()));
        SilentClient desk(server.port(), helloFrame());
        QVERIFY(desk.answered(settleMs));
        // Its slot is taken: a second desk is turned away.
        QCOMPARE(errorClassOf(refusalOf(server.port())), busyClass);
        desk.kill();
        const auto next = admittedWithin(server.port(), settleMs);
        QVERIFY(next);
        QVERIFY(served(*next));
    }

    void aSilentDeskIsClosedAfterTheIdleTimeoutAndABusyOneIsNot() {
        ServerProcess server;
        QVERIFY2(server.start(db_.url(), {"--max-connections", "2", "--idle-timeout-ms",
                                          QString::number(idleTimeoutMs)}),
                 qPrintable(server.failure()));
        WireClient silent;
        WireClient busy;
        QVERIFY(silent.connectTo(server.port()) && silent.hello());
        QVERIFY(busy.connectTo(server.port()) && busy.hello());
        QCOMPARE(errorClassOf(refusalOf(server.port())), busyClass);
        // Calls every tenth of the timeout, for more than twice the timeout.
        for (int i = 0; i < 21; ++i) {
            QTest::qWait(idleTimeoutMs / 10);
            QVERIFY(served(busy));
        }
        const auto notice = silent.receive(settleMs);
        QCOMPARE(errorClassOf(notice), QStringLiteral("EIdleTimeout"));
        QVERIFY(std::get<wire::CallError>(*notice).message.contains(QStringLiteral("inatividade")));
        QVERIFY(silent.waitClosed());
        QVERIFY(served(busy));
        QVERIFY(admittedWithin(server.port(), settleMs));
    }

    // A desk that sends call after call and reads nothing is no longer read once its
    // answers pile up, so the server's memory stays bounded, while a desk on the same
    // worker goes on being served; when the first desk reads, every answer comes, in order.
    void aDeskThatDoesNotReadIsHeldBackWhileTheOthersGoOn() {
        QTemporaryDir dir;
        const QString file = dir.filePath("demo.db");
        const QList<wire::Variant> flights = seededLargestFlightList(file);
        QVERIFY(!flights.isEmpty());
        ServerProcess server;
        QVERIFY2(server.start("sqlite:" + file, {"--workers", "1"}), qPrintable(server.failure()));
        const pid_t pid = server.pid();
        QVERIFY(pid > 0);

        WireClient other;
        QVERIFY(other.connectTo(server.port()) && other.hello());
        const auto sample = other.call("GetVooProgServ", flights);
        QVERIFY(answerOf(sample).succeeded());
        const qint64 answerBytes = wire::EncodeMessageFrame(*sample).size();
        constexpr int calls = 20000;
        const qint64 unboundedKb = calls * answerBytes / 1024;

        WireClient greedy;
        QVERIFY(greedy.connectTo(server.port()) && greedy.hello());
        const qint64 before = residentKb(pid);
        QByteArray burst;
        for (int id = 1; id <= calls; ++id) {
            burst += wire::EncodeMessageFrame(wire::CallRequest{id, "GetVooProgServ", flights, {}});
        }
        greedy.sendRaw(burst);
        QVERIFY(served(other));
        // Held back, the server has nothing to do; had it gone on, it would be done.
        QVERIFY(waitUntilIdle(pid, 500, 60000));
        const qint64 grown = residentKb(pid) - before;
        QVERIFY2(grown < unboundedKb / 3 || !kResidentSizeShowsWhatIsHeld,
                 qPrintable(QStringLiteral("%1 KiB of %2 KiB held").arg(grown).arg(unboundedKb)));

        for (qint64 id = 1; id <= calls; ++id) {
            const auto answer = greedy.receive();
            QVERIFY2(answer && std::holds_alternative<wire::CallResult>(*answer),
                     qPrintable(QString::number(id)));
            QCOMPARE(std::get<wire::CallResult>(*answer).id, id);
        }
    }

    // The first bytes of the next call, come in the same read as a whole call, begin a
    // message: the answer to the whole one must not put the connection back to waiting
    // idle (half an hour), or a frame left half sent would hold its session that long.
    void aFrameBegunWithACallIsHeldToTheMessageTimeout_data() { transports(); }
    void aFrameBegunWithACallIsHeldToTheMessageTimeout() {
        QFETCH(bool, tls);
        QStringList options{"--message-timeout-ms", "1000"};
        if (tls) {
            if (!QSslSocket::supportsSsl()) {
                QSKIP("Qt has no TLS backend here");
            }
            QVERIFY2(withTls(options), qPrintable(certificates_.failure()));
        }
        ServerProcess server;
        QVERIFY2(server.start(db_.url(), options), qPrintable(server.failure()));
        WireClient desk;
        QVERIFY(tls ? desk.connectEncryptedTo(server.port(), certificates_.authority())
                    : desk.connectTo(server.port()));
        QVERIFY(desk.hello());
        const QByteArray call = wire::EncodeMessageFrame(
            wire::CallRequest{1,
                              "GetSiglaComp",
                              {"0001", "C001", "0000000001", "1001", "01", "02/03/2026 06:15"},
                              {}});
        desk.sendRaw(call + call.first(3));
        const auto answer = desk.receive();
        QVERIFY(answer && std::holds_alternative<wire::CallResult>(*answer));
        const auto notice = desk.receive(settleMs);
        QCOMPARE(errorClassOf(notice), QStringLiteral("EProtocol"));
        QVERIFY(std::get<wire::CallError>(*notice).message.contains(QStringLiteral("mensagem")));
        QVERIFY(desk.waitClosed());
    }

    void pastTheCapANewDeskIsRefusedAndTheOthersGoOn() {
        ServerProcess server;
        QVERIFY2(server.start(db_.url(), {"--max-connections", "3"}), qPrintable(server.failure()));
        std::vector<std::unique_ptr<WireClient>> desks;
        for (int i = 0; i < 3; ++i) {
            desks.push_back(std::make_unique<WireClient>());
            QVERIFY(desks.back()->connectTo(server.port()) && desks.back()->hello());
        }
        const auto refusal = refusalOf(server.port());
        QCOMPARE(errorClassOf(refusal), busyClass);
        QVERIFY(!std::get<wire::CallError>(*refusal).id);

        // What the operator reads from the real client.
        QCOMPARE(openingFailure(server.port()),
                 QStringLiteral("Não foi possível conectar ao servidor de aplicação em "
                                "127.0.0.1:%1: O servidor de aplicação atingiu o limite de 3 "
                                "conexões; tente novamente em instantes.")
                     .arg(server.port()));
        for (auto& desk : desks) {
            QVERIFY(served(*desk));
        }
        desks.front()->close();
        const auto next = admittedWithin(server.port(), settleMs);
        QVERIFY(next);
        QVERIFY(served(*next));
    }

    // Far more silent connections than there are places for desks: those awaiting their
    // hello have a cap of their own, the oldest giving way, so a connected desk goes on and
    // a new one gets in within the hello deadline (the real client's connect time limit),
    // on either transport (each has its own worker).
    void aFloodOfSilentConnectionsLocksNoDeskOut_data() { transports(); }
    void aFloodOfSilentConnectionsLocksNoDeskOut() {
        QFETCH(bool, tls);
        constexpr int maxConnections = 20;
        const QString helloTimeoutMs = QStringLiteral("2000");
        QStringList options{"--max-connections",    QString::number(maxConnections),
                            "--max-awaiting-hello", "40",
                            "--hello-timeout-ms",   helloTimeoutMs};
        if (tls) {
            if (!QSslSocket::supportsSsl()) {
                QSKIP("Qt has no TLS backend here");
            }
            QVERIFY2(withTls(options), qPrintable(certificates_.failure()));
            datasnap::SetDeskCredentials({.tlsCaFile = certificates_.authority()});
        }
        const auto plainAgain = qScopeGuard([] { datasnap::SetDeskCredentials({}); });
        ServerProcess server;
        QVERIFY2(server.start(db_.url(), options), qPrintable(server.failure()));
        datasnap::TSocketConnection desk;
        aimDesk(desk, server.port());
        QCOMPARE(servedCall(desk), QString());

        HelloFlood flood(server.port());
        QTRY_VERIFY_WITH_TIMEOUT(flood.opened() > 10 * maxConnections, settleMs);
        QCOMPARE(servedCall(desk), QString());
        const int floodBefore = flood.opened();
        qputenv("MAC_CONNECT_TIMEOUT_MS", helloTimeoutMs.toLatin1());
        const QString failure = openingFailure(server.port());
        qunsetenv("MAC_CONNECT_TIMEOUT_MS");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(servedCall(desk), QString());
        // Still flooding after the desk got in, so it got in during the flood.
        QTRY_VERIFY_WITH_TIMEOUT(flood.opened() > floodBefore, settleMs);
    }
};

QTEST_MAIN(tst_faults_sessions)
#include "tst_faults_sessions.moc"
