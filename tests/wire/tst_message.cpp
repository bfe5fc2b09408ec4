/*
 * These tests pin the message layer on top of the frame: typed messages are turned into CBOR
 * payloads and back, and bad payloads must raise a WireError of class EProtocol. Small builders
 * produce the documented map of a call, a result and a hello, and the data tables either pair such
 * a map with the typed message it stands for or spoil one detail of it. The accepting tests run
 * each pair through both DecodeMessage and EncodeMessage, so the two directions cannot drift apart
 * together unnoticed. Refusals are tested twice, once for CBOR values of the wrong shape and once
 * for raw bytes that a QCborValue could not express or should not have to.
 */
#include "wire/datapacket.h"
#include "wire/frame.h"
#include "wire/message.h"
#include "wire/wire_error.h"

#include "contract/canprogserv.h"
#include "longhead.h"
#include "reorderedcbor.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QtTest>

// Makes Message known to Qt's meta-type system, through which addColumn and QFETCH carry it in a
// data table.
Q_DECLARE_METATYPE(wire::Message)

namespace {

const QString kType = QStringLiteral("type");

// Takes the map by value, so the caller's map stays intact and can seed many rows. Inserting a key
// that is already there overwrites its value, so the same helper both adds keys and spoils
// existing ones.
QCborMap with(QCborMap map, const QString& key, const QCborValue& value) {
    map.insert(key, value);
    return map;
}

QCborMap without(QCborMap map, const QString& key) {
    map.remove(key);
    return map;
}

// The numbers in "byRef" are zero-based positions in "args": 1 names the second argument, "0001".
// The malformed rows depend on there being exactly three arguments, since that makes 3 the first
// position out of range.
QCborMap documentedCall() {
    return {{kType, QStringLiteral("call")},
            {QStringLiteral("id"), 7},
            {QStringLiteral("method"), QStringLiteral("GetVooProgServ")},
            {QStringLiteral("args"),
             QCborArray{QStringLiteral("GRU1"), QStringLiteral("0001"), QStringLiteral("42")}},
            {QStringLiteral("byRef"), QCborArray{1}}};
}

// Answers the documented call: the same id 7, and "refs" keyed by the integer position that the
// call listed in "byRef", so argument 1 comes back as "0002". The keys of "refs" are integers,
// unlike the text keys of the message itself.
QCborMap documentedResult() {
    return {{kType, QStringLiteral("result")},
            {QStringLiteral("id"), 7},
            {QStringLiteral("value"), nullptr},
            {QStringLiteral("refs"), QCborMap{{1, QStringLiteral("0002")}}}};
}

QCborMap documentedHello() {
    return {{kType, QStringLiteral("hello")},
            {QStringLiteral("version"), 1},
            {QStringLiteral("module"), QString::fromLatin1(contract::ModuleName)},
            {QStringLiteral("shortDateFormat"), QStringLiteral("dd/MM/yyyy")},
            {QStringLiteral("longTimeFormat"), QStringLiteral("HH:mm:ss")}};
}

// A map with the same text key twice, which QCborMap itself cannot be made to hold.
QCborValue callWithRepeatedId() {
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    // Six pairs, not five: "id" is written twice and the count given here has to match what is
    // appended before endMap.
    writer.startMap(6);
    writer.append(kType);
    writer.append(QStringLiteral("call"));
    for (qint64 id : {7, 8}) {
        writer.append(QStringLiteral("id"));
        writer.append(id);
    }
    writer.append(QStringLiteral("method"));
    writer.append(QStringLiteral("GetSiglaComp"));
    for (const QString& list : {QStringLiteral("args"), QStringLiteral("byRef")}) {
        writer.append(list);
        writer.startArray(0);
        writer.endArray();
    }
    writer.endMap();
    return QCborValue::fromCbor(bytes);
}

// Leaves the documented keys as they are, so the integer key is the only thing a decoder can
// object to.
QCborMap withIntegerKey(QCborMap map) {
    map.insert(5, 1);
    return map;
}

wire::DataPacket onePacket() {
    wire::DataPacket packet;
    packet.fields = {{QStringLiteral("NRPROGSERV"), wire::FieldType::String, 10}};
    packet.rows = {{wire::RowState::Unmodified, {wire::Variant(QStringLiteral("0000000042"))}, {}}};
    return packet;
}

} // namespace

// QTest calls each slot ending in _data first and then runs the slot of the same name once per
// row, so the two names must stay paired when one is changed.
class tst_wire_message : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void documentedFormBothWays_data();
    void documentedFormBothWays();
    void welcomeFrameIsTheDocumentedBytes();
    void everyValueKindRoundTrips();
    void theLongestHelloFitsTheLimitBeforeTheWelcome();
    void malformedIsRefused_data();
    void malformedIsRefused();
    void malformedPayloadIsRefused_data();
    void malformedPayloadIsRefused();
};

// Each row must be exact in both directions: the map has to decode to the message, and the message
// has to encode to that map with no key more or less. A new key in a message therefore needs its
// place in these rows.
void tst_wire_message::documentedFormBothWays_data() {
    QTest::addColumn<QCborValue>("wire");
    QTest::addColumn<wire::Message>("message");
    QTest::newRow("hello") << QCborValue(documentedHello())
                           << wire::Message(wire::Hello{QString::fromLatin1(contract::ModuleName),
                                                        QStringLiteral("dd/MM/yyyy"),
                                                        QStringLiteral("HH:mm:ss")});
    // The desk's keys are optional. The row above has none of them and leaves the matching members
    // empty, so the encoder must omit empty ones; here all three are filled in. The fourth member
    // stays empty in this row too, and again no key appears for it.
    QCborMap identified = documentedHello();
    identified[QStringLiteral("deskHost")] = QStringLiteral("balcao-07.gru");
    identified[QStringLiteral("deskUser")] = QStringLiteral("maria.souza");
    identified[QStringLiteral("deskBranch")] = QStringLiteral("GRU");
    QTest::newRow("hello with the desk's identity")
        << QCborValue(identified)
        << wire::Message(wire::Hello{QString::fromLatin1(contract::ModuleName),
                                     QStringLiteral("dd/MM/yyyy"),
                                     QStringLiteral("HH:mm:ss"),
                                     {},
                                     QStringLiteral("balcao-07.gru"),
                                     QStringLiteral("maria.souza"),
                                     QStringLiteral("GRU")});
    QTest::newRow("welcome") << QCborValue(QCborMap{{kType, QStringLiteral("welcome")},
                                                    {QStringLiteral("version"), 1}})
                             << wire::Message(wire::Welcome{});
    QTest::newRow("call") << QCborValue(documentedCall())
                          << wire::Message(
                                 wire::CallRequest{7,
                                                   QStringLiteral("GetVooProgServ"),
                                                   {QStringLiteral("GRU1"), QStringLiteral("0001"),
                                                    QStringLiteral("42")},
                                                   {1}});
    QTest::newRow("result") << QCborValue(documentedResult())
                            << wire::Message(wire::CallResult{
                                   7, wire::Variant(), {{1, QStringLiteral("0002")}}});
    QTest::newRow("error answering a call")
        << QCborValue(QCborMap{{kType, QStringLiteral("error")},
                               {QStringLiteral("id"), 7},
                               {QStringLiteral("class"), QStringLiteral("EDatabase")},
                               {QStringLiteral("message"), QStringLiteral("Falha no banco.")}})
        << wire::Message(
               wire::CallError{7, QStringLiteral("EDatabase"), QStringLiteral("Falha no banco.")});
    // A null id stands for an error that answers no call, and decodes to an empty optional rather
    // than to 0. The empty message text still keeps its key, unlike the empty optional texts of a
    // hello.
    QTest::newRow("error ending the connection")
        << QCborValue(QCborMap{{kType, QStringLiteral("error")},
                               {QStringLiteral("id"), nullptr},
                               {QStringLiteral("class"), QStringLiteral("EProtocol")},
                               {QStringLiteral("message"), QString()}})
        << wire::Message(wire::CallError{std::nullopt, QStringLiteral("EProtocol"), QString()});
}

void tst_wire_message::documentedFormBothWays() {
    // A local variable called wire does not get in the way of wire::Message below: a name followed
    // by :: is looked up among namespaces and types only.
    QFETCH(QCborValue, wire);
    QFETCH(wire::Message, message);
    QVERIFY(wire::DecodeMessage(wire.toCbor()) == message);
    // Another encoder may write the keys in any order.
    for (KeyOrder order : {KeyOrder::Reversed, KeyOrder::Rotated}) {
        QVERIFY(wire::DecodeMessage(reordered(wire.toCbor(), order)) == message);
    }
    // Compared as variant maps: the documented form fixes keys and values, not key order.
    QCOMPARE(QCborValue::fromCbor(wire::EncodeMessage(message)).toMap().toVariantMap(),
             wire.toMap().toVariantMap());
}

// The one test that fixes exact bytes, key order included. The header holds 0x17, which is 23: the
// payload's bytes alone, without the four of the header, for 27 in the whole frame.
void tst_wire_message::welcomeFrameIsTheDocumentedBytes() {
    QCOMPARE(wire::EncodeMessageFrame(wire::Welcome{}).toHex(' '),
             QByteArray("00 00 00 17 a2 64 74 79 70 65 67 77 65 6c 63 6f 6d 65 67 76 65 72 73 "
                        "69 6f 6e 01"));
}

void tst_wire_message::everyValueKindRoundTrips() {
    // Nine arguments, at positions 0 to 8, each holding a different kind of value. The by-ref list
    // names the text at 4 and the packet at 8, the last valid position. The byte value is built
    // with an explicit length because its leading zero would otherwise end it at once.
    const wire::CallRequest call{
        1,
        QStringLiteral("SetVooProgServ"),
        {wire::Variant(), wire::Variant(true), wire::Variant(qint64(-5)), wire::Variant(2.5),
         wire::Variant(QStringLiteral("Vôo")),
         wire::Variant(QDateTime(QDate(2024, 3, 1), QTime(0, 0))),
         wire::Variant::Bytes(QByteArray("\x00\x01", 2)),
         wire::Variant::Array(0, {wire::Variant(0), wire::Variant(QString())}),
         wire::Variant(onePacket())},
        {4, 8}};
    QVERIFY(wire::DecodeMessage(wire::EncodeMessage(call)) == wire::Message(call));
    QVERIFY(wire::DecodeMessage(reordered(wire::EncodeMessage(call), KeyOrder::Reversed)) ==
            wire::Message(call));
    const QByteArray frame = wire::EncodeMessageFrame(call);
    QCOMPARE(frame, wire::EncodeFrame(wire::EncodeMessage(call)));
    // The limit counts payload bytes, not the header. Taking the header and one more byte off the
    // frame's size gives a limit one short of the payload, the closest one that must be refused.
    QVERIFY_THROWS_EXCEPTION(
        wire::WireError,
        wire::EncodeMessageFrame(call, frame.size() - wire::kFrameHeaderBytes - 1));
}

// Every text at its longest, of characters that take three bytes in UTF-8: a server that
// reads no larger frame before its welcome still takes any valid hello.
void tst_wire_message::theLongestHelloFitsTheLimitBeforeTheWelcome() {
    // QString counts UTF-16 units, and none costs more than three bytes in UTF-8: a surrogate pair
    // takes four bytes for two units. Repeating this character is thus the costliest way to fill a
    // given length.
    const auto longest = [](int length) { return QString(length, QChar(0x20AC)); };
    const wire::Hello hello{
        longest(wire::kMaxModuleNameLength),   longest(wire::kMaxFormatLength),
        longest(wire::kMaxFormatLength),       longest(wire::kMaxTokenLength),
        longest(wire::kMaxDeskIdentityLength), longest(wire::kMaxDeskIdentityLength),
        longest(wire::kMaxDeskIdentityLength)};
    // Already a check in itself, as encoding throws when the payload passes the limit given.
    const QByteArray frame = wire::EncodeMessageFrame(hello, wire::kMaxHelloFrameBytes);
    QVERIFY(wire::DecodeMessage(frame.mid(wire::kFrameHeaderBytes)) == wire::Message(hello));
    // Stricter than fitting: with the header on both sides, this asks that the payload stay under
    // half the limit. Raising one of the text limits or adding a long field can fail here while
    // the hello still fits. The frame's size is printed on failure.
    QVERIFY2(frame.size() < wire::kMaxHelloFrameBytes / 2 + wire::kFrameHeaderBytes,
             qPrintable(QString::number(frame.size())));
}

// Rows made with with() or without() differ from a valid message in one detail, so a refusal can
// be put down to that detail. Keep to this when adding rows, or a second fault may hide that the
// first is no longer noticed.
void tst_wire_message::malformedIsRefused_data() {
    QTest::addColumn<QCborValue>("wire");
    const QCborMap call = documentedCall();
    const QCborMap result = documentedResult();
    const QCborMap hello = documentedHello();
    const QString id = QStringLiteral("id");
    const QString args = QStringLiteral("args");
    const QString byRef = QStringLiteral("byRef");
    const QString refs = QStringLiteral("refs");
    const QString method = QStringLiteral("method");

    QTest::newRow("not a map") << QCborValue(QCborArray{QStringLiteral("call")});
    QTest::newRow("no type") << QCborValue(without(call, kType));
    QTest::newRow("unknown type") << QCborValue(with(call, kType, QStringLiteral("ping")));
    QTest::newRow("type not text") << QCborValue(with(call, kType, 3));
    QTest::newRow("missing key") << QCborValue(without(call, byRef));
    QTest::newRow("unknown key") << QCborValue(with(call, QStringLiteral("extra"), 1));
    QTest::newRow("key not text") << QCborValue(withIntegerKey(call));
    QTest::newRow("repeated key") << callWithRepeatedId();
    QTest::newRow("id as text") << QCborValue(with(call, id, QStringLiteral("7")));
    QTest::newRow("negative id") << QCborValue(with(call, id, -1));
    QTest::newRow("fractional id") << QCborValue(with(call, id, 7.5));
    QTest::newRow("empty method") << QCborValue(with(call, method, QString()));
    QTest::newRow("method too long") << QCborValue(with(call, method, QString(65, 'M')));
    QTest::newRow("args not a list") << QCborValue(with(call, args, QStringLiteral("GRU1")));
    QTest::newRow("65 arguments") << QCborValue(
        with(call, args, QCborArray::fromStringList(QStringList(65, QStringLiteral("a")))));
    // A default QCborValue is undefined, which is not the same as null: null is a valid argument
    // and decodes to an empty Variant.
    QTest::newRow("undecodable argument") << QCborValue(with(call, args, QCborArray{QCborValue()}));
    // Together these four rows require positions that exist and strictly rise. With three
    // arguments the valid ones are 0 to 2, so 3 is just past the end; {1, 1} fails for the repeat
    // and {2, 1} for the order, while {4, 8} is accepted in the round-trip test.
    QTest::newRow("by-ref past the arguments") << QCborValue(with(call, byRef, QCborArray{3}));
    QTest::newRow("by-ref repeated") << QCborValue(with(call, byRef, QCborArray{1, 1}));
    QTest::newRow("by-ref out of order") << QCborValue(with(call, byRef, QCborArray{2, 1}));
    QTest::newRow("by-ref negative") << QCborValue(with(call, byRef, QCborArray{-1}));
    QTest::newRow("refs not a map") << QCborValue(with(result, refs, QCborArray{}));
    QTest::newRow("refs key as text")
        << QCborValue(with(result, refs, QCborMap{{QStringLiteral("1"), 1}}));
    // A result does not say how many arguments its call had, so the key can only be held against a
    // fixed bound. Position 64 would belong to a 65th argument, and a call with 65 arguments is
    // refused above.
    QTest::newRow("refs key too high") << QCborValue(with(result, refs, QCborMap{{64, 1}}));
    QTest::newRow("undecodable result value")
        << QCborValue(with(result, QStringLiteral("value"), QCborArray{}));
    QTest::newRow("other protocol version")
        << QCborValue(with(hello, QStringLiteral("version"), 2));
    QTest::newRow("empty module") << QCborValue(with(hello, QStringLiteral("module"), QString()));
    QTest::newRow("module too long")
        << QCborValue(with(hello, QStringLiteral("module"), QString(129, 'm')));
    QTest::newRow("format too long")
        << QCborValue(with(hello, QStringLiteral("longTimeFormat"), QString(65, 'H')));
    QTest::newRow("error id as text")
        << QCborValue(QCborMap{{kType, QStringLiteral("error")},
                               {id, QStringLiteral("7")},
                               {QStringLiteral("class"), QStringLiteral("EServer")},
                               {QStringLiteral("message"), QString()}});
    QTest::newRow("error without class")
        << QCborValue(QCborMap{{kType, QStringLiteral("error")},
                               {id, nullptr},
                               {QStringLiteral("class"), QString()},
                               {QStringLiteral("message"), QString()}});
    QTest::newRow("error message too long")
        << QCborValue(QCborMap{{kType, QStringLiteral("error")},
                               {id, nullptr},
                               {QStringLiteral("class"), QStringLiteral("EServer")},
                               {QStringLiteral("message"), QString(65537, 'x')}});
}

void tst_wire_message::malformedIsRefused() {
    QFETCH(QCborValue, wire);
    // Turned back into bytes first, because DecodeMessage takes an encoded payload and not a
    // parsed value.
    try {
        (void)wire::DecodeMessage(wire.toCbor());
        QFAIL("a malformed message was accepted");
    } catch (const wire::WireError& e) {
        // The class is compared as well, since a WireError can carry others, such as
        // EFrameTooLarge from the frame reader. An exception of another type is not caught here
        // and does not count as a refusal.
        QCOMPARE(e.errorClass(), QStringLiteral("EProtocol"));
    }
}

// Raw payloads, handed to the decoder as they are. Going through QCborValue, as the table above
// does, would lose the very faults meant here, such as cut-off items and trailing bytes.
void tst_wire_message::malformedPayloadIsRefused_data() {
    QTest::addColumn<QByteArray>("payload");
    const QByteArray welcome = wire::EncodeMessage(wire::Welcome{});
    const QByteArray two = QCborValue(1).toCbor() + QCborValue(2).toCbor();
    // A call map whose "args" array head claims far more elements than could ever follow.
    const QByteArray callHead = QByteArray::fromHex("a564747970656463616c6c626964016461726773");
    QTest::newRow("empty payload") << QByteArray();
    // 0xff closes an item of indefinite length, and here none is open. In the next rows, 0x1c uses
    // a head value CBOR reserves, and 0x82 announces two elements of which only one follows.
    QTest::newRow("lone break byte") << QByteArray(1, '\xff');
    QTest::newRow("reserved head") << QByteArray(1, '\x1c');
    QTest::newRow("array missing an element") << QByteArray("\x82\x01", 2);
    QTest::newRow("two items") << two;
    // The added zero byte is a complete CBOR integer by itself, and the message before it is
    // valid. Only a decoder that checks it has used up the whole payload can refuse this.
    QTest::newRow("message followed by a byte") << welcome + QByteArray(1, '\0');
    QTest::newRow("message cut short") << welcome.chopped(1);
    QTest::newRow("text longer than the payload") << longHead(3, 0x80000000u) + "abc";
    // The 1 is widened before the shift, as shifting a 32-bit int by 40 is undefined. A count like
    // this must not be used to reserve memory before the elements are seen to exist.
    QTest::newRow("array count beyond memory") << longHead(4, quint64(1) << 40);
    QTest::newRow("map count beyond memory") << longHead(5, quint64(1) << 40);
    // The head ends right after the "args" key, so the appended array head becomes that key's
    // value. A count this high also tests size arithmetic: at 16 bytes an element, 2^60 elements
    // make 2^64 bytes, which wraps to 0 in 64 bits.
    QTest::newRow("arguments claiming 2^60 elements") << callHead + longHead(4, quint64(1) << 60);
    // Every array holds one element and the innermost holds 0, so this is complete CBOR in about
    // 100 kB. A decoder that recursed once per level without a bound could exhaust the stack
    // instead of throwing.
    QTest::newRow("arrays nested 100000 deep") << QByteArray(100000, '\x81') + '\x00';
    // The head promises two bytes of text and both are there, so the length is right. 0xc3 opens a
    // two-byte sequence, but 0x28 is not a continuation byte.
    QTest::newRow("invalid UTF-8 text") << QByteArray("\x62\xc3\x28", 3);
}

void tst_wire_message::malformedPayloadIsRefused() {
    QFETCH(QByteArray, payload);
    try {
        (void)wire::DecodeMessage(payload);
        QFAIL("a malformed payload was accepted");
    } catch (const wire::WireError& e) {
        QCOMPARE(e.errorClass(), QStringLiteral("EProtocol"));
    }
}

// Runs the slots under a QCoreApplication, without a GUI. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_wire_message)
#include "tst_message.moc"
