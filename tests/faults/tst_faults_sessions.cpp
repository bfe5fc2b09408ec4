// What a connection holds on the server and when it lets go: a desk killed without closing,
// a desk gone silent (as one whose machine vanished), and the cap on open connections,
// past which a new desk is told why it is refused while the others go on being served.
#include "deskconnection.h"
#include "deskdatabase.h"
#include "methodanswer.h"
#include "serverprocess.h"
#include "silentclient.h"
#include "wireclient.h"

#include <QDeadlineTimer>
#include <QTest>

#include <memory>

namespace {

constexpr int idleTimeoutMs = 2000;
// How long the server may take to notice a close; only bounds the waiting, never asserted.
constexpr int settleMs = 10000;

const QString busyClass = QStringLiteral("EServerBusy");

QByteArray helloFrame() {
    return ds::EncodeFrame(
        ds::EncodeMessage(ds::Hello{"MAC07000.rdmCanProgServ", "dd/MM/yyyy", "HH:mm:ss"}));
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
std::optional<ds::Message> refusalOf(quint16 port) {
    WireClient client;
    if (!client.connectTo(port)) {
        return std::nullopt;
    }
    client.send(ds::Hello{"MAC07000.rdmCanProgServ", "dd/MM/yyyy", "HH:mm:ss"});
    auto answer = client.receive();
    if (!answer || std::holds_alternative<ds::Welcome>(*answer)) {
        return answer;
    }
    return client.waitClosed() ? answer : std::nullopt;
}

} // namespace

class tst_FaultsSessions : public QObject {
    Q_OBJECT

    DeskDatabase db_;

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
        QVERIFY(std::get<ds::CallError>(*notice).message.contains(QStringLiteral("inatividade")));
        QVERIFY(silent.waitClosed());
        QVERIFY(served(busy));
        QVERIFY(admittedWithin(server.port(), settleMs));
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
        QVERIFY(!std::get<ds::CallError>(*refusal).id);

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
};

QTEST_MAIN(tst_FaultsSessions)
#include "tst_faults_sessions.moc"
