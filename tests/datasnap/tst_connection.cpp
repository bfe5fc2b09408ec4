/*
 * Drives a socket connection through opening, calls, failures and closing against servers that run
 * inside the test. A typical test scripts replies by method name, points the connection at the
 * server's port, makes a call, and compares what the caller received with the hellos and calls the
 * server recorded. The connection opens either through SetConnected or by itself on the first
 * call, so the number of hellos tells how many times it was opened. Where a server has to
 * misbehave before the hello is answered, a bare QTcpServer is used. Desk credentials and
 * environment variables belong to the whole process, and the tests that set them also clear them.
 */
#include "scriptedserver.h"

#include "contract/canprogserv.h"
#include "datasnap/deskidentity.h"
#include "datasnap/formats.h"
#include "datasnap/socketconnection.h"
#include "wire/datapacket.h"
#include "wire/frame.h"
#include "wire/message.h"
#include "wire/wire_error.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVBoxLayout>
#include <QtEndian>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

using support::RecordedCall;
using support::Reply;
using support::ScriptedServer;

// Lets a Reply be stored in a QTest column and fetched back by type.
Q_DECLARE_METATYPE(support::Reply)

namespace {

const QString kFlights = QStringLiteral("GetVooProgServ");
// Bounds the tests that wait for an answer that never comes. It must stay well above the 50 ms
// after which the timer tests act, or the wait would be over before they do anything.
constexpr int kShortTimeoutMs = 300;

// Sets only the address and the module to ask for; nothing is opened here. The port is read from
// the running server, so the server must exist first.
void pointAt(datasnap::TSocketConnection& connection, const ScriptedServer& server) {
    connection.SetServerName(QString::fromLatin1(contract::ModuleName));
    connection.SetHost(server.host());
    connection.SetPort(server.port());
}

wire::DataPacket flightsPacket() {
    wire::DataPacket packet;
    packet.fields = {{QStringLiteral("NRVOO"), wire::FieldType::String, 5}};
    packet.rows = {{wire::RowState::Unmodified, {wire::Variant(QStringLiteral("1234"))}, {}}};
    return packet;
}

// The flight list call as the screen makes it: the company code by reference.
wire::Variant callFlights(datasnap::TSocketConnection& connection, QString& company) {
    // The company is the second argument, which is why the scripted replies return its value under
    // index 1. The caller's variable changes only if the call succeeds.
    return connection.AppServer().Call(
        kFlights, {QStringLiteral("GRU1"), datasnap::ByRef(company), QStringLiteral("0000000042")});
}

// Builds just the length prefix, most significant byte first: 100 starts as 00 00 00 64. Callers
// add a body that need not match the announced length, which is how broken frames are made.
QByteArray frameHeader(quint32 length) {
    QByteArray bytes(wire::kFrameHeaderBytes, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

QByteArray frameOf(const wire::Message& message) {
    return wire::EncodeMessageFrame(message);
}

// Input queued the way the platform queues a real keyboard or mouse, to be delivered by
// whichever event loop runs next and accepts user input.
void queueKey(QWidget& window, Qt::Key key, const QString& text) {
    using Input = QWindowSystemInterface;
    // Asynchronous delivery puts the events in the window system queue and returns at once;
    // synchronous delivery would bypass the very wait under test. The window must have been shown,
    // because the events are addressed to its native handle.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        Input::handleKeyEvent<Input::AsynchronousDelivery>(window.windowHandle(), type, key,
                                                           Qt::NoModifier, text);
    }
}

void queueClick(QWidget& window, QWidget* target) {
    using Input = QWindowSystemInterface;
    // The event needs the position twice, relative to the window and on the screen. The centre of
    // the target keeps press and release inside the button, without which no click is emitted.
    const QPointF at = target->mapTo(&window, target->rect().center());
    const QPointF global = window.mapToGlobal(at);
    Input::handleMouseEvent<Input::AsynchronousDelivery>(window.windowHandle(), at, global,
                                                         Qt::LeftButton, Qt::LeftButton,
                                                         QEvent::MouseButtonPress);
    // In a release the list of held buttons is already empty, while the button that caused the
    // event is still the left one.
    Input::handleMouseEvent<Input::AsynchronousDelivery>(window.windowHandle(), at, global,
                                                         Qt::NoButton, Qt::LeftButton,
                                                         QEvent::MouseButtonRelease);
}

// A port where nothing listens.
int closedPort() {
    // Port 0 asks the system for a free port. The probe stops listening when the function returns,
    // so a connection to that number is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// Each test makes its own server and connection, so none depends on another having run before it.
class tst_datasnap_connection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void callCarriesArgumentsAndByRefBothWays_data();
    void callCarriesArgumentsAndByRefBothWays();
    void longAnswerArrivesWhole();
    void everyOpeningReadsTheAddressAgain();
    void helloTellsWhoTheDeskIs_data();
    void helloTellsWhoTheDeskIs();
    void closingReleasesTheServerSide();
    void openingFailuresAreClear_data();
    void openingFailuresAreClear();
    void callFailuresCloseAndLeaveByRefAlone_data();
    void callFailuresCloseAndLeaveByRefAlone();
    void errorAnswerIsRemoteErrorAndKeepsConnection_data();
    void errorAnswerIsRemoteErrorAndKeepsConnection();
    void callPastTheFrameLimitIsNotSent();
    void callAfterTheServerClosedGoesOnANewConnection();
    void connectionEndedAtHelloIsTriedAgain_data();
    void connectionEndedAtHelloIsTriedAgain();
    void waitKeepsTimersButHoldsUserInput_data();
    void waitKeepsTimersButHoldsUserInput();
    void callFromTimerDuringCallIsRefused();
    void timeoutsFromEnvironment_data();
    void timeoutsFromEnvironment();
};

void tst_datasnap_connection::callCarriesArgumentsAndByRefBothWays_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    QTest::newRow("server writes the variable") << QStringLiteral("0002") << QStringLiteral("0002");
    // The null string tells the handler to send no new value; the test checks for null, not for
    // empty.
    QTest::newRow("server leaves it") << QString() << QStringLiteral("0001");
}

void tst_datasnap_connection::callCarriesArgumentsAndByRefBothWays() {
    QFETCH(QString, written);
    QFETCH(QString, expected);
    ScriptedServer server;
    server.on(kFlights, [&](const RecordedCall&) {
        // The map goes from argument position to new value; only position 1 was passed by
        // reference.
        return written.isNull() ? Reply::Ok(flightsPacket())
                                : Reply::Ok(flightsPacket(), {{1, wire::Variant(written)}});
    });
    datasnap::TSocketConnection connection;
    pointAt(connection, server);
    connection.SetConnected(true);

    QString company = QStringLiteral("0001");
    const wire::Variant answer = callFlights(connection, company);

    QCOMPARE(company, expected);
    QVERIFY(answer == support::OkResult(flightsPacket()));
    QCOMPARE(server.calls().size(), 1);
    const RecordedCall& call = server.calls().first();
    QCOMPARE(call.method, kFlights);
    // The server must have received "0001", the value before the call, even in the row where the
    // variable holds "0002" by now.
    QVERIFY(call.args == (QList<wire::Variant>{QStringLiteral("GRU1"), QStringLiteral("0001"),
                                               QStringLiteral("0000000042")}));
    QCOMPARE(call.byRef, (QList<bool>{false, true, false}));
    QCOMPARE(server.hellos().size(), 1);
    QCOMPARE(server.hellos().first().module, QString::fromLatin1(contract::ModuleName));
    // The hello carries the desk's own date and time formats, compared with the current settings
    // and not with fixed text, so the test does not depend on the machine's locale.
    QCOMPARE(server.hellos().first().shortDateFormat,
             datasnap::FormatSettings::Current().shortDateFormat);
    QCOMPARE(server.hellos().first().longTimeFormat,
             datasnap::FormatSettings::Current().longTimeFormat);
    QVERIFY(connection.Connected());
}

// An answer of megabytes reaches the desk in many reads, past the short wait, each handed
// to the frame reader in turn, and then a short one on the same connection.
void tst_datasnap_connection::longAnswerArrivesWhole() {
    // Each row's text is different, so a lost or repeated piece of the stream shows in the
    // comparison. The numbers are eighths, exact in binary, such as 0.375 for row 3, and can be
    // compared for equality.
    wire::DataPacket longList;
    longList.fields = {{QStringLiteral("NRVOO"), wire::FieldType::String, 0},
                       {QStringLiteral("VRPEROCUPACAO"), wire::FieldType::Float, 0}};
    for (int i = 0; i < 40000; ++i) {
        longList.rows.append(
            {wire::RowState::Unmodified,
             {wire::Variant(QStringLiteral("voo %1 ").arg(i).repeated(5)), wire::Variant(i / 8.0)},
             {}});
    }
    ScriptedServer server;
    int answered = 0;
    // Only the first call gets the long list; the counter moves on with each call, and later ones
    // get the single-row packet.
    server.on(kFlights, [&](const RecordedCall&) {
        return Reply::Ok(answered++ == 0 ? longList : flightsPacket());
    });
    datasnap::TSocketConnection connection;
    pointAt(connection, server);

    QString company = QStringLiteral("0001");
    // Guards the test itself: if the encoding became more compact, the answer might fit in a few
    // reads and prove nothing.
    QVERIFY(wire::EncodeMessageFrame(wire::CallResult{1, support::OkResult(longList), {}}).size() >
            2 * 1024 * 1024);
    QVERIFY(callFlights(connection, company) == support::OkResult(longList));
    // A short answer read correctly now shows that no bytes of the long one were left over, and
    // the single hello shows that both came over one connection.
    QVERIFY(callFlights(connection, company) == support::OkResult(flightsPacket()));
    QCOMPARE(server.hellos().size(), 1);
}

void tst_datasnap_connection::everyOpeningReadsTheAddressAgain() {
    ScriptedServer first;
    ScriptedServer second;
    second.on(QStringLiteral("GetProgServico"), [](const RecordedCall&) { return Reply::Ok(); });
    datasnap::TSocketConnection connection;
    connection.SetServerName(QString::fromLatin1(contract::ModuleName));
    int target = first.port();
    QList<QObject*> senders;
    // The port is captured by reference, so changing target later redirects the next opening
    // without replacing the handler.
    connection.BeforeConnect = [&](QObject* sender) {
        senders.append(sender);
        connection.SetHost(QStringLiteral("127.0.0.1"));
        connection.SetPort(target);
    };

    connection.SetConnected(true);
    connection.SetConnected(true); // already open: no second opening
    QCOMPARE(first.hellos().size(), 1);
    connection.SetConnected(false);

    target = second.port();
    // A call on the closed connection opens it, through BeforeConnect, at the new address.
    connection.AppServer().Call(QStringLiteral("GetProgServico"), {"GRU1", "TAM", "", "T"});
    QCOMPARE(second.hellos().size(), 1);
    QCOMPARE(second.calls().size(), 1);
    // The first server saw no further hello, so the old address was not tried again.
    QCOMPARE(first.hellos().size(), 1);
    // The handler ran twice, once per opening, and each time with the connection as sender; the
    // repeated SetConnected(true) did not call it.
    QCOMPARE(senders, (QList<QObject*>{&connection, &connection}));
}

void tst_datasnap_connection::helloTellsWhoTheDeskIs_data() {
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("sent");
    QTest::newRow("the operator's branch") << "GRU"
                                           << "GRU";
    QTest::newRow("none") << ""
                          << "";
    // What the server would refuse is left out, so the desk is still served.
    QTest::newRow("with a line break") << "GR\nU"
                                       << "";
    // One character more than the protocol allows, the smallest length that must be left out.
    QTest::newRow("past the protocol's length")
        << QString(wire::kMaxDeskIdentityLength + 1, 'G') << "";
}

void tst_datasnap_connection::helloTellsWhoTheDeskIs() {
    QFETCH(QString, branch);
    QFETCH(QString, sent);
    ScriptedServer server;
    datasnap::TSocketConnection connection;
    pointAt(connection, server);
    // The hello is composed while opening, so the branch has to be set before. It applies to the
    // whole process.
    datasnap::SetDeskCredentials({.branch = branch});
    connection.SetConnected(true);
    // Reset before the comparisons, because a failed QCOMPARE returns from the function and would
    // leave the branch set for the tests after it.
    datasnap::SetDeskCredentials({});
    QCOMPARE(server.hellos().size(), 1);
    const support::RecordedHello& hello = server.hellos().first();
    QCOMPARE(hello.deskBranch, sent);
    QCOMPARE(hello.deskHost, QSysInfo::machineHostName());
    // The user depends on who runs the test, so only its presence can be checked.
    QVERIFY(!hello.deskUser.isEmpty());
}

void tst_datasnap_connection::closingReleasesTheServerSide() {
    ScriptedServer server;
    datasnap::TSocketConnection connection;
    pointAt(connection, server);
    connection.SetConnected(true);
    // The server learns of openings and closings through its own events, so its count is polled,
    // while the connection's own state must be right as soon as SetConnected returns.
    QTRY_COMPARE(server.openConnections(), 1);
    connection.SetConnected(false);
    QVERIFY(!connection.Connected());
    QTRY_COMPARE(server.openConnections(), 0);
}

// The first column picks the kind of server in the test body, the second is what must follow the
// address in the message.
void tst_datasnap_connection::openingFailuresAreClear_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing listening")
        << QStringLiteral("none") << QStringLiteral("conexão recusada");
    QTest::newRow("unknown module")
        << QStringLiteral("other module")
        << QStringLiteral("Módulo remoto desconhecido: MAC07000.rdmCanProgServ");
    QTest::newRow("silent at hello")
        << QStringLiteral("silent")
        << QStringLiteral("o servidor não respondeu em %1 ms").arg(kShortTimeoutMs);
    QTest::newRow("closes at hello")
        << QStringLiteral("closing") << QStringLiteral("a conexão foi encerrada pelo servidor");
    // The text stops inside the parenthesis because the decoder's own detail follows it; the test
    // compares only the beginning.
    QTest::newRow("garbage at hello")
        << QStringLiteral("garbage")
        << QStringLiteral("resposta inválida do servidor (Mensagem malformada: CBOR inválido");
    QTest::newRow("port out of range")
        << QStringLiteral("bad port") << QStringLiteral("porta inválida");
}

void tst_datasnap_connection::openingFailuresAreClear() {
    QFETCH(QString, server);
    QFETCH(QString, reason);
    // Serves a module of another name, so it answers the hello by refusing the module the
    // connection asks for.
    ScriptedServer scripted(QStringLiteral("OUTRO.rdmOutro"));
    QTcpServer bare;
    QVERIFY(bare.listen(QHostAddress::LocalHost, 0));
    // Accepts the connection and, for "silent", does nothing more: the socket opens and only the
    // answer to the hello is missing.
    connect(&bare, &QTcpServer::newConnection, &bare, [&] {
        QTcpSocket* socket = bare.nextPendingConnection();
        if (server == QStringLiteral("closing")) {
            socket->disconnectFromHost();
        } else if (server == QStringLiteral("garbage")) {
            // Announces a body of one byte and sends 0xFF, the CBOR break code, which is not a
            // valid item by itself. The frame is complete, so the failure is in decoding it.
            socket->write(frameHeader(1) + '\xff');
        }
    });
    const QMap<QString, int> ports{{QStringLiteral("none"), closedPort()},
                                   {QStringLiteral("other module"), scripted.port()},
                                   {QStringLiteral("bad port"), 70000}};
    // The kinds not in the map, silent, closing and garbage, all go to the bare server. 70000 is
    // above 65535, the highest port there is.
    const int port = ports.value(server, bare.serverPort());

    datasnap::TSocketConnection connection;
    connection.SetServerName(QString::fromLatin1(contract::ModuleName));
    // This limit covers the wait for the hello's answer as well as the connection itself, as the
    // "silent" row shows.
    connection.SetConnectTimeoutMs(kShortTimeoutMs);
    int openings = 0;
    connection.BeforeConnect = [&](QObject*) {
        ++openings;
        connection.SetHost(QStringLiteral("127.0.0.1"));
        connection.SetPort(port);
    };
    const QString expected =
        QStringLiteral("Não foi possível conectar ao servidor de aplicação em 127.0.0.1:%1: %2")
            .arg(port)
            .arg(reason);

    // The failure is provoked twice, by opening directly and by a call that has to open first.
    QVERIFY_THROWS_EXCEPTION(wire::Error, connection.SetConnected(true));
    try {
        connection.AppServer().Call(kFlights);
        QFAIL("a call on a connection that cannot open succeeded");
    } catch (const wire::Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(expected), e.what());
        QVERIFY(QString::fromUtf8(e.what()).endsWith(QLatin1Char('.')));
    }
    QVERIFY(!connection.Connected());
    // One BeforeConnect for each of the two attempts, so the failed first opening did not stop the
    // call from trying again.
    QCOMPARE(openings, 2);
}

// The expected texts fall into three groups: no answer in time, a connection that ended during the
// call, and bytes that arrived but are not a proper answer. In every case the connection is
// closed, because what follows in the stream can no longer be matched to a call.
void tst_datasnap_connection::callFailuresCloseAndLeaveByRefAlone_data() {
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("message");
    const QString invalid = QStringLiteral("Resposta inválida do servidor de aplicação à chamada "
                                           "de GetVooProgServ; a conexão foi encerrada. ");
    const QString broken = QStringLiteral("A conexão com o servidor de aplicação foi interrompida "
                                          "durante a chamada de GetVooProgServ.");
    const wire::Variant ok = support::OkResult();
    const wire::Variant company(QStringLiteral("0002"));

    QTest::newRow("never answers")
        << Reply::Silence()
        << QStringLiteral("O servidor de aplicação não respondeu à chamada de GetVooProgServ em "
                          "%1 ms; a conexão foi encerrada.")
               .arg(kShortTimeoutMs);
    QTest::newRow("drops the connection") << Reply::Drop() << broken;
    // The header promises 100 bytes and only three come, so the end of the connection falls in the
    // middle of a frame.
    QTest::newRow("truncated frame, then closes") << Reply::Raw(frameHeader(100) + "abc") << broken;
    QTest::newRow("garbage frame") << Reply::Raw(frameHeader(1) + '\xff') << invalid;
    // The length alone is enough to refuse; waiting for 4 GB would run into the time limit and
    // give another message.
    QTest::newRow("length past the limit") << Reply::Raw(frameHeader(0xFFFFFFFFu)) << invalid;
    // The connection's first call has number 1, so an answer numbered 99 belongs to no call being
    // waited for. The rows below use 1, so that only their by-ref values are at fault.
    QTest::newRow("result for another call")
        << Reply::Raw(frameOf(wire::CallResult{99, ok, {{1, company}}})) << invalid;
    QTest::newRow("result without the by-ref value")
        << Reply::Raw(frameOf(wire::CallResult{1, ok, {}})) << invalid;
    // Position 2 was passed by value, so the server may not return anything for it, even next to a
    // correct value for position 1.
    QTest::newRow("result with an extra by-ref value")
        << Reply::Raw(frameOf(wire::CallResult{1, ok, {{1, company}, {2, company}}})) << invalid;
    // The variable is a string and an integer comes back; it is refused and not converted.
    QTest::newRow("by-ref value of another type")
        << Reply::Raw(frameOf(wire::CallResult{1, ok, {{1, wire::Variant(2)}}})) << invalid;
    QTest::newRow("error for another call")
        << Reply::Raw(frameOf(wire::CallError{99, QStringLiteral("EServer"), QString()}))
        << invalid;
    QTest::newRow("welcome instead of an answer")
        << Reply::Raw(frameOf(wire::Welcome{})) << invalid;
}

void tst_datasnap_connection::callFailuresCloseAndLeaveByRefAlone() {
    QFETCH(Reply, reply);
    QFETCH(QString, message);
    ScriptedServer server;
    server.on(kFlights, [&](const RecordedCall&) { return reply; });
    datasnap::TSocketConnection connection;
    pointAt(connection, server);
    connection.SetCallTimeoutMs(kShortTimeoutMs);
    // Opened ahead of the clock, so only the call itself is timed.
    connection.SetConnected(true);

    QString company = QStringLiteral("0001");
    QElapsedTimer clock;
    clock.start();
    try {
        callFlights(connection, company);
        QFAIL("the failed call returned");
    } catch (const wire::RemoteError& e) {
        QFAIL(qPrintable(QStringLiteral("reported as an error answer: ") + e.what()));
    } catch (const wire::Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(message), e.what());
    }
    // Two seconds of slack allow for a slow machine while still catching a call that waits far
    // longer than its limit, for instance the default of 30 seconds.
    QVERIFY(clock.elapsed() < kShortTimeoutMs + 2000);
    // Some of the bad results do carry "0002" for the variable, so the answer has to be checked in
    // full before anything is written to it.
    QCOMPARE(company, QStringLiteral("0001"));
    QVERIFY(!connection.Connected());

    // The next call opens a new connection.
    server.on(kFlights, [](const RecordedCall&) {
        return Reply::Ok({}, {{1, wire::Variant(QStringLiteral("0003"))}});
    });
    callFlights(connection, company);
    QCOMPARE(company, QStringLiteral("0003"));
    // One hello for the opening above and one for the call after the failure.
    QCOMPARE(server.hellos().size(), 2);
}

void tst_datasnap_connection::errorAnswerIsRemoteErrorAndKeepsConnection_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("errorClass");
    QTest::addColumn<QString>("message");
    QTest::newRow("scripted error")
        << kFlights << QStringLiteral("EDatabase") << QStringLiteral("Falha ao ler a programação.");
    // This method is not scripted, so the server's own answer for an unknown name is tested.
    QTest::newRow("unknown method") << QStringLiteral("GetNada") << QStringLiteral("EUnknownMethod")
                                    << QStringLiteral("Método desconhecido: GetNada.");
}

void tst_datasnap_connection::errorAnswerIsRemoteErrorAndKeepsConnection() {
    QFETCH(QString, method);
    QFETCH(QString, errorClass);
    QFETCH(QString, message);
    ScriptedServer server;
    server.on(kFlights, [&](const RecordedCall&) { return Reply::Failure(errorClass, message); });
    // A second method that succeeds, used to show that the connection still works after the error
    // answer.
    server.on(QStringLiteral("GetSiglaComp"), [](const RecordedCall&) { return Reply::Ok(); });
    datasnap::TSocketConnection connection;
    pointAt(connection, server);

    QString company = QStringLiteral("0001");
    try {
        connection.AppServer().Call(method, {"GRU1", datasnap::ByRef(company), "0000000042"});
        QFAIL("an error answer was taken for a result");
    } catch (const wire::RemoteError& e) {
        QCOMPARE(e.errorClass(), errorClass);
        // The server's text arrives word for word, with no prefix, so it can be shown to the
        // operator as it is.
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    QCOMPARE(company, QStringLiteral("0001"));
    QVERIFY(connection.Connected());
    QVERIFY(connection.AppServer().Call(QStringLiteral("GetSiglaComp")) == support::OkResult());
    // One hello for both calls: the error did not cost a new connection.
    QCOMPARE(server.hellos().size(), 1);
}

void tst_datasnap_connection::callPastTheFrameLimitIsNotSent() {
    ScriptedServer server;
    server.on(kFlights, [](const RecordedCall&) { return Reply::Ok(); });
    datasnap::TSocketConnection connection;
    pointAt(connection, server);
    connection.SetConnected(true);

    // The text alone fills the largest frame allowed, so together with the method name and the
    // rest of the message it must go past it.
    const QString huge(wire::kDefaultMaxFrameBytes, QLatin1Char('x'));
    QVERIFY_THROWS_EXCEPTION(wire::Error, connection.AppServer().Call(kFlights, {huge}));
    // The size is checked before a byte is sent; after part of a frame the connection could not
    // have been used again.
    QVERIFY(connection.Connected());
    connection.AppServer().Call(kFlights, {"GRU1"});
    // Only the short call reached the server.
    QCOMPARE(server.calls().size(), 1);
    QCOMPARE(server.calls().first().args.first(), wire::Variant("GRU1"));
}

void tst_datasnap_connection::callAfterTheServerClosedGoesOnANewConnection() {
    ScriptedServer server;
    server.on(kFlights, [](const RecordedCall&) { return Reply::Ok(flightsPacket()); });
    datasnap::TSocketConnection connection;
    pointAt(connection, server);
    QString company;
    // Opens the connection by itself and leaves it idle, ready to be dropped.
    callFlights(connection, company);

    // No event is served between the close and the call, so only the call itself can
    // find out that the connection is gone.
    server.dropConnections();
    callFlights(connection, company);
    QCOMPARE(server.hellos().size(), 2);
    // Each of the two calls was run once; the reopening did not make the server run one of them
    // twice.
    QCOMPARE(server.callsTo(kFlights).size(), 2);
    QVERIFY(connection.Connected());
}

// At most three hellos are tried for one opening. With two ended the third is answered and the
// call is served; with three ended the attempts are used up and the error is reported.
void tst_datasnap_connection::connectionEndedAtHelloIsTriedAgain_data() {
    QTest::addColumn<int>("closedAtHello");
    QTest::addColumn<bool>("served");
    QTest::addColumn<int>("hellos");
    QTest::newRow("first ended") << 1 << true << 2;
    QTest::newRow("two ended") << 2 << true << 3;
    QTest::newRow("three ended") << 3 << false << 3;
}

void tst_datasnap_connection::connectionEndedAtHelloIsTriedAgain() {
    QFETCH(int, closedAtHello);
    QFETCH(bool, served);
    QFETCH(int, hellos);
    ScriptedServer server;
    server.on(kFlights, [](const RecordedCall&) { return Reply::Ok(flightsPacket()); });
    server.closeAtHello(closedAtHello);
    datasnap::TSocketConnection connection;
    int openings = 0;
    // The address is read once per opening, not once per hello, so the count stays at 1 even when
    // three hellos were sent.
    connection.BeforeConnect = [&](QObject*) {
        ++openings;
        pointAt(connection, server);
    };
    QString company;
    try {
        callFlights(connection, company);
        QVERIFY2(served, "a call succeeded on connections that all ended at the hello");
    } catch (const wire::Error& e) {
        QVERIFY2(!served, e.what());
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Não foi possível conectar ao servidor de aplicação em "
                                "127.0.0.1:%1: a conexão foi encerrada pelo servidor.")
                     .arg(server.port()));
    }
    QCOMPARE(openings, 1);
    QCOMPARE(server.hellos().size(), hellos);
    // A call that failed at the hello never reached the server.
    QCOMPARE(server.callsTo(kFlights).size(), served ? 1 : 0);
    QCOMPARE(connection.Connected(), served);
}

void tst_datasnap_connection::waitKeepsTimersButHoldsUserInput_data() {
    QTest::addColumn<bool>("mouse");
    QTest::newRow("key press") << false;
    QTest::newRow("mouse click") << true;
}

// While a call waits, timers must go on running, but keys and clicks must not reach the window,
// where they could start something else in the middle of the call. A silent server makes the wait
// last the full time limit.
void tst_datasnap_connection::waitKeepsTimersButHoldsUserInput() {
    QFETCH(bool, mouse);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("Confirmar"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    // An inactive window or a field without focus would not receive the key, and the check that it
    // was held back would pass for the wrong reason.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Looks at the effect of the input, a click counted or the letter in the field, and is used
    // both to show that it has not arrived and that it arrives later.
    const auto delivered = [&] { return mouse ? clicks > 0 : edit->text() == QStringLiteral("a"); };

    ScriptedServer server;
    server.on(kFlights, [](const RecordedCall&) { return Reply::Silence(); });
    datasnap::TSocketConnection connection;
    pointAt(connection, server);
    connection.SetCallTimeoutMs(kShortTimeoutMs);

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    bool injected = false;
    // Fires 50 ms into a wait of 300 ms, so the input is queued while the call is in progress.
    QTimer::singleShot(50, [&] {
        if (mouse) {
            queueClick(window, button);
        } else {
            queueKey(window, Qt::Key_A, QStringLiteral("a"));
        }
        injected = true;
    });

    QString company = QStringLiteral("0001");
    QVERIFY_THROWS_EXCEPTION(wire::Error, callFlights(connection, company));
    // Without this, a timer that never fired would look like input held back.
    QVERIFY(injected);
    // A tick every 10 ms gives up to about 30 in the wait; asking for 10 leaves room for a busy
    // machine.
    QVERIFY2(ticks >= 10, qPrintable(QStringLiteral("%1 ticks").arg(ticks)));
    // Checked right after the call returns, before another event loop can run and hand over the
    // queued input.
    QVERIFY(!delivered());
    // Held back, not lost: the input arrives once the call is over.
    QTRY_VERIFY(delivered());
}

void tst_datasnap_connection::callFromTimerDuringCallIsRefused() {
    ScriptedServer server;
    server.on(kFlights, [](const RecordedCall&) { return Reply::Silence(); });
    datasnap::TSocketConnection connection;
    pointAt(connection, server);
    connection.SetCallTimeoutMs(kShortTimeoutMs);
    connection.SetConnected(true);

    QString nested;
    // Runs inside the outer call's wait. The exception is caught within the lambda because it must
    // not travel through Qt's event loop.
    QTimer::singleShot(50, [&] {
        try {
            connection.AppServer().Call(QStringLiteral("GetSiglaComp"));
        } catch (const wire::Error& e) {
            nested = QString::fromUtf8(e.what());
        }
    });
    QString company = QStringLiteral("0001");
    // The outer call is not disturbed by the refused one and ends by its own time limit.
    QVERIFY_THROWS_EXCEPTION(wire::Error, callFlights(connection, company));
    QCOMPARE(nested, QStringLiteral("Já há uma chamada ao servidor de aplicação em andamento "
                                    "nesta conexão."));
    // The nested call was refused on the desk's side and nothing of it was sent.
    QCOMPARE(server.calls().size(), 1);
}

// The null value stands for a variable that is not set, and gives the defaults of 5000 and 30000
// ms. Text that is no number, and zero, give the same defaults and are not errors.
void tst_datasnap_connection::timeoutsFromEnvironment_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("connectMs");
    QTest::addColumn<int>("callMs");
    QTest::newRow("unset") << QByteArray() << 5000 << 30000;
    QTest::newRow("set") << QByteArray("1234") << 1234 << 1234;
    QTest::newRow("not a number") << QByteArray("abc") << 5000 << 30000;
    QTest::newRow("zero") << QByteArray("0") << 5000 << 30000;
}

void tst_datasnap_connection::timeoutsFromEnvironment() {
    QFETCH(QByteArray, value);
    QFETCH(int, connectMs);
    QFETCH(int, callMs);
    const auto unset = [] {
        qunsetenv("MAC_CONNECT_TIMEOUT_MS");
        qunsetenv("MAC_CALL_TIMEOUT_MS");
    };
    unset();
    // Runs on every way out, including the early return of a failed comparison, so no limit leaks
    // into a later test. The direct call above also removes values inherited from the shell.
    const auto restore = qScopeGuard(unset);
    if (!value.isNull()) {
        qputenv("MAC_CONNECT_TIMEOUT_MS", value);
        qputenv("MAC_CALL_TIMEOUT_MS", value);
    }
    const datasnap::TSocketConnection connection;
    QCOMPARE(connection.ConnectTimeoutMs(), connectMs);
    QCOMPARE(connection.CallTimeoutMs(), callMs);
}

// Needs the full application with widgets, since waitKeepsTimersButHoldsUserInput shows a window.
QTEST_MAIN(tst_datasnap_connection)
#include "tst_connection.moc"
