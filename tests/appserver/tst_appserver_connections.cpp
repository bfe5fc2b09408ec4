// The server under misbehaving and numerous desks: a desk leaving mid-frame, an answer
// past the limit, 200 desks at once; the call log; a clean stop on SIGTERM and SIGINT.
// Every kind of bad input is in tests/badinput.
#include "contract/canprogserv.h"
#include "methodanswer.h"
#include "servertestcase.h"
#include "wireclient.h"

#include <QSqlQuery>
#include <QTest>
#include <QtEndian>

#include <memory>

namespace {

// A frame starts with its length as four big-endian bytes, so 500 becomes 00 00 01 F4. The buffer
// may start uninitialized because qToBigEndian writes all four bytes.
QByteArray header(quint32 length) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

QByteArray messageFrame(const wire::Message& message) {
    return wire::EncodeMessageFrame(message);
}

// Kept as ready bytes so that a test can send the hello raw, joined to other bytes or without
// waiting for the welcome.
const QByteArray hello =
    messageFrame(wire::Hello{QString::fromLatin1(contract::ModuleName), "dd/MM/yyyy", "HH:mm:ss"});

// A full round trip through the database, used after each disturbance to show that a connection
// still works. The client must have said its hello first.
bool served(WireClient& client) {
    return answerOf(client.call("GetProgServico", {"GRU", "ATL", "", "T"})).succeeded();
}

} // namespace

class tst_appserver_connections : public ServerTestCase {
    Q_OBJECT

public:
    // The variable is set in this process's environment, so only a server process started after
    // this line inherits it.
    tst_appserver_connections()
        : ServerTestCase(QStringLiteral("connections"), testLimitArguments()) {
        // The call log is off unless turned on; callLogHoldsNoArgumentValues reads it.
        qputenv("QT_LOGGING_RULES", "mac.appserver.calls=true");
    }

private Q_SLOTS:
    void disconnectInTheMiddleOfAFrame() {
        {
            // The inner scope matters: the desk's destructor drops the connection at its closing
            // brace, while the frame is still incomplete.
            WireClient leaving;
            QVERIFY(leaving.connectTo(backend_->server->port()));
            // The header announces 500 bytes but only 100 follow, so the server is left waiting
            // for 400 that never come.
            leaving.sendRaw(hello + header(500) + QByteArray(100, '\x01'));
            // Waiting for the answer to the hello shows that the server was already reading this
            // connection before it went away.
            QVERIFY(leaving.receive().has_value());
        }
        // Two desks are checked: one connected before the disturbance and one that arrives after
        // it.
        QVERIFY(served(client_));
        WireClient next;
        QVERIFY(next.connectTo(backend_->server->port()));
        QVERIFY(next.hello());
        QVERIFY(served(next));
    }

    // An answer past the frame limit is refused for that call only.
    void answerPastTheLimit() {
        QSqlQuery insert(backend_->database->db());
        insert.prepare(QStringLiteral(
            "INSERT INTO VOOPROGSERV VALUES ('GRU', '0000000006', ?, '01', '2025-03-20 10:00:00',"
            " 'SBGR', 'SBRF', 80, 1)"));
        // 800 flights, 1000 to 1799, differing only in number, make the answer too large. They
        // belong to programme 0000000006, so the three rows that twoHundredDesksAtOnce expects of
        // 0000000001 are unaffected.
        for (int flight = 1000; flight < 1800; ++flight) {
            insert.bindValue(0, QString::number(flight));
            QVERIFY(insert.exec());
        }
        const std::optional<wire::Message> answer =
            client_.call("GetVooProgServ", {"GRU", "0101", "0000000006"});
        QVERIFY(answer.has_value());
        const auto* error = std::get_if<wire::CallError>(&*answer);
        QVERIFY(error);
        QCOMPARE(error->errorClass, QStringLiteral("EFrameTooLarge"));
        // The error carries the call's id, so it answers that call and not the connection as a
        // whole; the next call on the same client must then succeed.
        QVERIFY(error->id.has_value());
        QVERIFY(served(client_));
    }

    void twoHundredDesksAtOnce() {
        constexpr int desks = 200;
        // The clients live until the test ends, so all 200 connections stay open together.
        std::vector<std::unique_ptr<WireClient>> clients;
        for (int i = 0; i < desks; ++i) {
            clients.push_back(std::make_unique<WireClient>());
            QVERIFY(clients.back()->connectTo(backend_->server->port()));
            clients.back()->sendRaw(hello);
        }
        // Separate loops create the load: every desk is connected before the first welcome is
        // read, and all 200 calls are sent before any answer is read. Merging them would serve the
        // desks one at a time.
        for (auto& client : clients) {
            const auto welcome = client->receive();
            QVERIFY(welcome && std::holds_alternative<wire::Welcome>(*welcome));
            client->sendCall("GetVooProgServ", {"GRU", "0101", "0000000001"});
        }
        for (auto& client : clients) {
            const MethodAnswer answer = answerOf(client->receive());
            QVERIFY(answer.succeeded());
            QCOMPARE(answer.rows().size(), 3);
        }
    }

    // One line per call with the method and its duration; never an argument value.
    void callLogHoldsNoArgumentValues() {
        // A value unlikely to occur in the log by itself, so finding it would mean that an
        // argument was written there.
        const QString marker = QStringLiteral("Q7ZX");
        QVERIFY(answerOf(client_.call("GetSiglaComp", {"GRU", marker, "0000000001", "1234", "01",
                                                       "10/03/2025 14:35:00"}))
                    .succeeded());
        // The log reaches the test asynchronously, so the line may arrive after the answer; this
        // polls until it does.
        QTRY_VERIFY(backend_->server->log().contains(QStringLiteral("\"GetSiglaComp\"")));
        const QStringList lines = backend_->server->log().split(QLatin1Char('\n'));
        const auto line = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
            return l.contains(QStringLiteral("\"GetSiglaComp\""));
        });
        QVERIFY(line->contains(QStringLiteral(" ms")));
        // The whole log is searched, since a value could leak on a line other than the call's own.
        QVERIFY(!backend_->server->log().contains(marker));
    }

    void stopsCleanly_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void stopsCleanly() {
        QFETCH(int, signal);
        // A server of its own, on the same database, because stopping the shared one would break
        // the other tests.
        ServerProcess server;
        QVERIFY2(server.start(backend_->database->urlText()), qPrintable(server.failure()));
        WireClient desk;
        QVERIFY(desk.connectTo(server.port()));
        QVERIFY(desk.hello());
        // The desk is still connected when the signal arrives: the server must exit with code 0
        // regardless, and the desk must see its connection close.
        QCOMPARE(server.stop(signal), 0);
        QVERIFY(desk.waitClosed());
    }
};

QTEST_GUILESS_MAIN(tst_appserver_connections)
#include "tst_appserver_connections.moc"
