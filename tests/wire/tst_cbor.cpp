// The wire form of values: every kind survives the trip through bytes, and malformed input
// is refused with a wire::Error.
#include "wire/cbor.h"
#include "wire/datapacket.h"

#include "longhead.h"
#include "reorderedcbor.h"

#include <QCborArray>
#include <QCborMap>
#include <QTest>

#include <ctime>
#include <limits>
#include <utility>

using namespace wire;

// Lets a DataPacket be a column of a data table, as refusesToEncodeInconsistentPackets needs. The
// macro specialises a Qt template and so has to stand outside the namespaces below, ahead of the
// first use.
Q_DECLARE_METATYPE(wire::DataPacket)

namespace {

// One field of each type, one filled row and one row of six nulls, so each type is also carried
// empty. The values are ones a loss would show in: a non-ASCII text, a time with milliseconds, and
// bytes that start with NUL, which need the explicit length 2 because a C string would end there.
DataPacket everyFieldType() {
    DataPacket packet;
    packet.fields = {
        {QStringLiteral("S"), FieldType::String, 5}, {QStringLiteral("I"), FieldType::Integer},
        {QStringLiteral("F"), FieldType::Float},     {QStringLiteral("D"), FieldType::DateTime},
        {QStringLiteral("B"), FieldType::Boolean},   {QStringLiteral("X"), FieldType::Bytes}};
    packet.rows = {PacketRow{RowState::Unmodified,
                             {Variant("Vôo"), Variant(7), Variant(0.5),
                              Variant(QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12, 345))),
                              Variant(true), Variant::Bytes(QByteArray("\0\1", 2))},
                             {}},
                   PacketRow{RowState::Unmodified, QList<Variant>(6), {}}};
    return packet;
}

// A row of each changed state. The inserted row has no original, the modified one holds its
// earlier values, one of them null, and the deleted one carries its original too. A later case
// counts on index 1 being the modified row.
DataPacket deltaPacket() {
    DataPacket packet;
    packet.delta = true;
    packet.fields = {{QStringLiteral("NRVOO"), FieldType::String, 5},
                     {QStringLiteral("QT"), FieldType::Float}};
    packet.rows = {
        PacketRow{RowState::Inserted, {Variant("N1"), Variant(1.0)}, {}},
        PacketRow{RowState::Modified, {Variant("M1"), Variant(2.0)}, {Variant("M0"), Variant()}},
        PacketRow{RowState::Deleted, {Variant("D1"), Variant(3.0)}, {Variant("D1"), Variant(3.0)}}};
    return packet;
}

// Built from a QList so that a single array item is never taken for a copy of it.
QCborArray list(const QList<QCborValue>& items) {
    QCborArray array;
    for (const QCborValue& item : items) {
        array.append(item);
    }
    return array;
}

QCborArray fieldDesc(const char* name, const char* type, int size = 0) {
    return {QString::fromLatin1(name), QString::fromLatin1(type), size};
}

// Keys go in as fields, rows, delta, the order the encoder writes. QCborMap keeps insertion order,
// and encodesAsQtsEncoder compares bytes, so another order here would fail it.
QCborMap packetMap(const QList<QCborValue>& fields, const QList<QCborValue>& rows,
                   bool delta = false) {
    return {{QStringLiteral("fields"), list(fields)},
            {QStringLiteral("rows"), list(rows)},
            {QStringLiteral("delta"), delta}};
}

// The bound is a QCborValue, not an int, so a case can pass a text or a number beyond int. Here
// too the order, low before items, matches the encoder's bytes.
QCborMap arrayMap(const QCborValue& low, const QList<QCborValue>& items) {
    return {{QStringLiteral("low"), low}, {QStringLiteral("items"), list(items)}};
}

// Takes a copy of the map, so the caller's stays whole. An existing key has its value replaced,
// which gives a wrong type; a new key is added, which gives a map with one key too many.
QCborValue withKey(QCborMap map, const QString& key, const QCborValue& value) {
    map.insert(key, value);
    return map;
}

QByteArray text(const char* utf8) {
    return QCborValue(QString::fromUtf8(utf8)).toCbor();
}

} // namespace

// Checks the codec from both ends. Values go through EncodeValue and back, the written bytes are
// held against fixed hex and against QCborValue as a separate encoder, and hand-made input tests
// what DecodeValue takes and refuses.
class tst_wire_cbor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A zone away from UTC, so a date-time moved to or from local time shows.
    void initTestCase() {
        // tzset makes the C library read the new TZ. This has to come before the data functions
        // build local date-times, and initTestCase runs ahead of them. The case of a time that a
        // zone skips also depends on this zone.
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }

    void roundTrip_data() {
        QTest::addColumn<Variant>("value");
        QTest::newRow("null") << Variant();
        QTest::newRow("true") << Variant(true);
        QTest::newRow("false") << Variant(false);
        QTest::newRow("zero") << Variant(0);
        QTest::newRow("negative") << Variant(-123456);
        QTest::newRow("int64 max") << Variant(std::numeric_limits<qint64>::max());
        QTest::newRow("int64 min") << Variant(std::numeric_limits<qint64>::min());
        QTest::newRow("float") << Variant(1.5);
        // 2.0 and the integer 2 are the same number, so it is the type check in roundTrip that
        // shows whether the value was shrunk on the way.
        QTest::newRow("whole float stays float") << Variant(2.0);
        QTest::newRow("string") << Variant("Programação de serviços");
        QTest::newRow("empty string") << Variant(QString());
        QTest::newRow("local date-time with ms")
            << Variant(QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0, 1)));
        QTest::newRow("utc date-time")
            << Variant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC));
        QTest::newRow("bytes") << Variant::Bytes(QByteArray("\0\xff\x10", 3));
        QTest::newRow("empty bytes") << Variant::Bytes({});
        QTest::newRow("array from 0")
            << Variant::Array(0, {Variant(""), Variant(1), Variant(), Variant(2.5)});
        QTest::newRow("array from 1") << Variant::Array(1, {Variant("a")});
        QTest::newRow("empty array with negative bound") << Variant::Array(-5, {});
        QTest::newRow("nested arrays")
            << Variant::Array(0, {Variant::Array(3, {Variant::Array(0, {Variant(true)})})});
        QTest::newRow("packet of every field type") << Variant(everyFieldType());
        QTest::newRow("packet without rows") << Variant(DataPacket{everyFieldType().fields, {}});
        QTest::newRow("delta packet") << Variant(deltaPacket());
        QTest::newRow("result array holding a packet")
            << Variant::Array(0, {Variant(0), Variant(everyFieldType())});
    }

    void roundTrip() {
        QFETCH(Variant, value);
        const QByteArray bytes = EncodeValue(value);
        QCborParserError error;
        // Qt's parser judges the bytes first, so an encoder and a decoder sharing one mistake
        // about CBOR do not pass just by agreeing.
        QCborValue::fromCbor(bytes, &error);
        QCOMPARE(error.error, QCborError::NoError);
        const Variant back = DecodeValue(bytes);
        QCOMPARE(back.type(), value.type());
        QVERIFY(back == value);
        // Another encoder may write the keys of arrays and packets in any order.
        for (KeyOrder order : {KeyOrder::Reversed, KeyOrder::Rotated}) {
            // An array's two keys swap under either order. A packet's three come as delta, rows,
            // fields when reversed and as rows, delta, fields when rotated; both ways the rows
            // arrive before the fields that give their width and types.
            QVERIFY(DecodeValue(reordered(bytes, order)) == value);
        }
    }

    // The bytes other implementations rely on (docs/protocol.md, section 4).
    void documentedBytes_data() {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("null") << Variant() << QByteArray("f6");
        // A negative n is sent as the argument -1 - n under major type 1: -5 gives 4, hence 24.
        QTest::newRow("negative integer") << Variant(-5) << QByteArray("24");
        QTest::newRow("float as double") << Variant(1.5) << QByteArray("fb3ff8000000000000");
        QTest::newRow("bytes") << Variant::Bytes("\x01") << QByteArray("4101");
        // c0 is tag 0, a date-time text; 77 is the head of a text of 23 bytes (hex 60 + 17), the
        // length of the form with milliseconds.
        QTest::newRow("date-time")
            << Variant(QDateTime(QDate(2024, 3, 5), QTime(8, 30)))
            << QByteArray("c077") + QByteArray("2024-03-05T08:30:00.000").toHex();
        // a2 opens a map of two pairs: 63 and three bytes for low, then 00; 65 and five bytes for
        // items, then 83, an array of three, holding 00, 60 and f6.
        QTest::newRow("result array")
            << Variant::Array(0, {Variant(0), Variant(""), Variant()})
            << QByteArray("a2636c6f770065697465") + QByteArray("6d73") + QByteArray("830060f6");
        DataPacket packet;
        packet.fields = {{QStringLiteral("NRVOO"), FieldType::String, 5}};
        packet.rows = {PacketRow{RowState::Unmodified, {Variant("1234")}, {}}};
        // a3 opens a map of three pairs. The field is 83 (name, type, size 05); the one row is 81
        // 81 64 and four characters: a list of one row, a row of one cell, a four-byte text.
        // Outside a delta a row is only its cells, with no state, and f4 ends the packet as delta
        // false.
        QTest::newRow("packet")
            << Variant(packet)
            << QByteArray("a3666669656c64738183654e52564f4f66737472696e670564726f777381816431"
                          "32333465") +
                   QByteArray("64656c7461f4");
    }

    void documentedBytes() {
        QFETCH(Variant, value);
        QFETCH(QByteArray, hex);
        QCOMPARE(EncodeValue(value).toHex(), hex);
    }

    // The encoder writes each head in its shortest form and texts as UTF-8, as Qt's own
    // CBOR encoder does: at every width boundary of a head, for every kind of character.
    void encodesAsQtsEncoder_data() {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QCborValue>("reference");
        // The head holds an argument up to 23 itself; 24, 256, 65536 and 2^32 are the first to
        // need 1, 2, 4 and 8 more bytes. -1 - n is the negative number with the same argument n,
        // and for the largest n it gives the int64 minimum without overflow.
        for (qint64 n : {qint64(0), qint64(23), qint64(24), qint64(255), qint64(256), qint64(65535),
                         qint64(65536), qint64(0xffffffff), qint64(1) << 32,
                         std::numeric_limits<qint64>::max()}) {
            QTest::addRow("integer %lld", n) << Variant(n) << QCborValue(n);
            QTest::addRow("integer %lld", -1 - n) << Variant(-1 - n) << QCborValue(-1 - n);
        }
        // Bytes are compared, so -0.0 must keep the sign that a comparison of values would miss.
        for (double x : {0.0, -0.0, 1e300, -2.5, std::numeric_limits<double>::infinity()}) {
            QTest::addRow("float %g", x) << Variant(x) << QCborValue(x);
        }
        // Covers characters of one to four UTF-8 bytes. The four-byte one is a surrogate pair in a
        // QString, so the encoder must join its two halves.
        for (const char* utf8 : {"", "a", "Programação", "\xf0\x9d\x84\x9e clave", "日本"}) {
            const QString text = QString::fromUtf8(utf8);
            QTest::addRow("text '%s'", utf8) << Variant(text) << QCborValue(text);
        }
        for (qsizetype size : {23, 24, 255, 256, 65536}) {
            const QString text(size, QLatin1Char('x'));
            QTest::addRow("text of %lld characters", qlonglong(size))
                << Variant(text) << QCborValue(text);
            const QByteArray bytes(size, '\x80');
            QTest::addRow("bytes of %lld", qlonglong(size))
                << Variant::Bytes(bytes) << QCborValue(bytes);
        }
        // The year is padded to four digits and the milliseconds to three: year 999 gives 0999 and
        // 10 ms gives 010. The fraction is written even when it is zero.
        for (const auto& [moment, text] :
             {std::pair{QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), "0001-01-01T00:00:00.000"},
              std::pair{QDateTime(QDate(999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
                        "0999-12-31T23:59:59.999"},
              std::pair{QDateTime(QDate(9999, 12, 31), QTime(7, 8, 9, 10), Qt::UTC),
                        "9999-12-31T07:08:09.010"}}) {
            QTest::addRow("date-time %s", text)
                << Variant(moment)
                << QCborValue(QCborKnownTags::DateTimeString, QString::fromLatin1(text));
        }
        QList<Variant> items;
        QCborArray array;
        for (int i = 0; i < 24; ++i) {
            items.append(Variant(i));
            array.append(i);
        }
        QTest::newRow("array of 24 items")
            << Variant::Array(-1, items)
            << QCborValue(QCborMap{{QStringLiteral("low"), -1}, {QStringLiteral("items"), array}});
        // The writer makes room for a packet's rows by its first row's length: rows much
        // shorter or longer than the first, in a packet that more items follow.
        for (const QList<qsizetype>& lengths :
             {QList<qsizetype>{1, 3000, 3000, 3000}, QList<qsizetype>{3000, 1, 1, 1},
              QList<qsizetype>{0, 0}, QList<qsizetype>{70000}}) {
            DataPacket packet;
            packet.fields = {{QStringLiteral("T"), FieldType::String, 0}};
            QList<QCborValue> rows;
            // The reference rows are built beside the packet. A first row of 1 sets too low a
            // guess for rows of 3000, and one of 3000 too high a guess for rows of 1; 0 is the
            // smallest guess there is, and 70000 needs a four-byte length.
            for (qsizetype length : lengths) {
                const QString text(length, QLatin1Char('r'));
                packet.rows.append(PacketRow{RowState::Unmodified, {Variant(text)}, {}});
                rows.append(list({text}));
            }
            QTest::addRow("packet of rows of %lld then %lld characters", qlonglong(lengths.first()),
                          qlonglong(lengths.last()))
                << Variant::Array(0, {Variant(packet), Variant("after")})
                << QCborValue(QCborMap{
                       {QStringLiteral("low"), 0},
                       {QStringLiteral("items"), list({packetMap({fieldDesc("T", "string")}, rows),
                                                       QStringLiteral("after")})}});
        }
    }

    void encodesAsQtsEncoder() {
        QFETCH(Variant, value);
        QFETCH(QCborValue, reference);
        QCOMPARE(EncodeValue(value).toHex(), reference.toCbor().toHex());
    }

    // A packet's texts that repeat down a column, in more values than a reader keeps at
    // once, in other columns too, empty or not ASCII, read back exactly, and an empty text
    // reads as an empty string, never a null one, in whichever row it comes.
    void repeatingColumnsReadBack() {
        DataPacket packet;
        packet.fields = {{QStringLiteral("CIA"), FieldType::String, 50},
                         {QStringLiteral("DESTINO"), FieldType::String, 5},
                         {QStringLiteral("VAZIO"), FieldType::String, 5},
                         {QStringLiteral("ORIGEM"), FieldType::String, 5}};
        // Eleven destinations take turns, D0 to D10, and ORIGEM is one step ahead: row 10 has D10
        // and D0. So neither column just repeats its previous value, and the same texts turn up in
        // both. VAZIO is null in rows 0, 3, 6 and so on, and empty in the others.
        for (int row = 0; row < 40; ++row) {
            packet.rows.append(PacketRow{RowState::Unmodified,
                                         {Variant(QStringLiteral("Transportes Aéreos")),
                                          Variant(QStringLiteral("D%1").arg(row % 11)),
                                          row % 3 == 0 ? Variant() : Variant(QString()),
                                          Variant(QStringLiteral("D%1").arg((row + 1) % 11))},
                                         {}});
        }
        const Variant back = DecodeValue(EncodeValue(Variant(packet)));
        QVERIFY(back == Variant(packet));
        // The packet was built with null QStrings and must still equal what came back, so equality
        // does not tell a null string from an empty one; each cell is looked at here. A null
        // Variant is a different thing and may stay.
        for (const PacketRow& row : back.toPacket().rows) {
            const Variant& empty = row.values.at(2);
            QVERIFY(empty.isNull() || !empty.toString().isNull());
        }
    }

    // A date-time is the wall clock it shows, in whatever zone the QDateTime was made.
    void dateTimeTravelsAsItsWallClock_data() {
        QTest::addColumn<QDateTime>("moment");
        const QDate day(2024, 3, 5);
        const QTime time(10, 0, 0, 25);
        QTest::newRow("local") << QDateTime(day, time);
        QTest::newRow("UTC") << QDateTime(day, time, Qt::UTC);
        QTest::newRow("with an offset") << QDateTime(day, time, Qt::OffsetFromUTC, 5 * 3600);
    }
    void dateTimeTravelsAsItsWallClock() {
        QFETCH(QDateTime, moment);
        const QCborValue encoded = QCborValue::fromCbor(EncodeValue(moment));
        QCOMPARE(encoded.tag(), QCborKnownTags::DateTimeString);
        QCOMPARE(encoded.taggedValue().toString(), QStringLiteral("2024-03-05T10:00:00.025"));
    }

    // The sent form read straight from its bytes is the moment Qt's own calendar gives for
    // the same wall clock, across the edges of months, leap years, centuries and the epoch.
    void readsTheSentFormAsTheCalendarDoes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment");
        const auto row = [](const char* text, QDate date, QTime time) {
            QTest::newRow(text) << QString::fromLatin1(text) << QDateTime(date, time, Qt::UTC);
        };
        row("0001-01-01T00:00:00.000", QDate(1, 1, 1), QTime(0, 0));
        row("0004-02-29T12:00:00.000", QDate(4, 2, 29), QTime(12, 0));
        // 1600 is a leap year, being divisible by 400, while 2100 is not, so 2100-03-01 is the day
        // after 28 February. The last millisecond of 1969 lies at -1 from the epoch, where a
        // division that rounds towards zero would land on the wrong day.
        row("1600-02-29T23:59:59.999", QDate(1600, 2, 29), QTime(23, 59, 59, 999));
        row("1899-12-31T01:02:03.004", QDate(1899, 12, 31), QTime(1, 2, 3, 4));
        row("1969-12-31T23:59:59.999", QDate(1969, 12, 31), QTime(23, 59, 59, 999));
        row("1970-01-01T00:00:00.000", QDate(1970, 1, 1), QTime(0, 0));
        row("2000-02-29T06:30:00.500", QDate(2000, 2, 29), QTime(6, 30, 0, 500));
        row("2100-03-01T00:00:00.001", QDate(2100, 3, 1), QTime(0, 0, 0, 1));
        row("2024-12-31T18:45:10.250", QDate(2024, 12, 31), QTime(18, 45, 10, 250));
        row("9999-12-31T23:59:59.999", QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    }
    void readsTheSentFormAsTheCalendarDoes() {
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        const Variant read = DecodeValue(QCborValue(QCborKnownTags::DateTimeString, text).toCbor());
        QCOMPARE(read.toDateTime(), moment);
        QCOMPARE(read.toDateTime().toMSecsSinceEpoch(), moment.toMSecsSinceEpoch());
        QCOMPARE(read.toString(), text);
    }

    // What other encoders may write and the decoder takes.
    void acceptsOtherEncodings_data() {
        // Written as raw hex because Qt's encoder would not write several of these forms, such as
        // heads longer than needed.
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<Variant>("value");
        QTest::newRow("half-precision float") << QByteArray("f93e00") << Variant(1.5);
        QTest::newRow("single-precision float") << QByteArray("fa3fc00000") << Variant(1.5);
        // A date-time is read as the wall clock written, whatever offset came with it.
        const Variant wallClock(QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)));
        // c1 is tag 1, seconds since the epoch. 65e6efc0 is 1709633472, or 19787 days and 36672
        // seconds: 2024-03-05 at 10:11:12.
        QTest::newRow("epoch seconds: that long after 1970-01-01 00:00")
            << QByteArray("c11a65e6efc0") << wallClock;
        QTest::newRow("date-time in UTC")
            << QByteArray("c074") + QByteArray("2024-03-05T10:11:12Z").toHex() << wallClock;
        // The offset is dropped, not applied: the result is 10:11:12, not 08:11:12. 78 19 is a
        // text head with its length, 25, in a byte of its own.
        QTest::newRow("date-time with an offset")
            << QByteArray("c07819") + QByteArray("2024-03-05T10:11:12+02:00").toHex() << wallClock;
        QTest::newRow("date-time without offset")
            << QByteArray("c073") + QByteArray("2024-03-05T10:11:12").toHex() << wallClock;
        // In the zone set by initTestCase clocks went from 00:00 to 01:00 that night, so a local
        // 00:30 does not exist and would be moved. The expected value is built in UTC to hold it
        // as written.
        QTest::newRow("date-time without offset that a zone skips")
            << QByteArray("c073") + QByteArray("2018-11-04T00:30:00").toHex()
            << Variant(QDateTime(QDate(2018, 11, 4), QTime(0, 30), Qt::UTC));
        QTest::newRow("text in chunks") << QByteArray("7f624869617dff") << Variant("Hi}");
        QTest::newRow("bytes in chunks")
            << QByteArray("5f4101420203ff") << Variant::Bytes(QByteArray("\x01\x02\x03"));
        QTest::newRow("array of indefinite length")
            << QByteArray("bf636c6f770165697465") + QByteArray("6d739f0102ff") + QByteArray("ff")
            << Variant::Array(1, {Variant(1), Variant(2)});
        QTest::newRow("integer in a longer head than needed")
            << QByteArray("1b0000000000000005") << Variant(5);
        QTest::newRow("text length in a longer head than needed")
            << QByteArray("7a000000024869") << Variant("Hi");
        QTest::newRow("float written as double that half precision holds")
            << QByteArray("fb3ff8000000000000") << Variant(1.5);
        QTest::newRow("int64 maximum")
            << QByteArray("1b7fffffffffffffff") << Variant(std::numeric_limits<qint64>::max());
        // Argument 2^63 - 1 under major type 1 means -1 - (2^63 - 1) = -2^63, the lowest int64.
        // One step further is refused in refusesMalformedBytes.
        QTest::newRow("int64 minimum")
            << QByteArray("3b7fffffffffffffff") << Variant(std::numeric_limits<qint64>::min());
    }

    void acceptsOtherEncodings() {
        QFETCH(QByteArray, hex);
        QFETCH(Variant, value);
        const Variant decoded = DecodeValue(QByteArray::fromHex(hex));
        QCOMPARE(decoded.type(), value.type());
        QVERIFY(decoded == value);
    }

    void refusesMalformed_data() {
        QTest::addColumn<QCborValue>("input");
        // A part of the message the refusal must hold, so a row does not pass by being refused for
        // some other fault.
        QTest::addColumn<QString>("reason");

        const QList<QCborValue> oneString{fieldDesc("S", "string", 5)};
        const QString width = QStringLiteral("número de valores");
        const QString delta = QStringLiteral("estado inválido");
        QTest::newRow("undefined") << QCborValue(QCborValue::Undefined) << "tipo CBOR";
        QTest::newRow("simple type") << QCborValue(QCborSimpleType(99)) << "tipo CBOR";
        QTest::newRow("bare array") << QCborValue(list({1, 2})) << "tipo CBOR";
        QTest::newRow("unknown tag")
            << QCborValue(QCborTag(4242), QStringLiteral("x")) << "etiqueta 4242";
        QTest::newRow("date tag on a number")
            << QCborValue(QCborKnownTags::DateTimeString, 5) << "etiqueta 0";
        QTest::newRow("date tag on garbage")
            << QCborValue(QCborKnownTags::DateTimeString, QStringLiteral("ontem")) << "etiqueta 0";
        // This row and the next three keep the 23-character layout of the sent form, so only their
        // values can give them away.
        QTest::newRow("date tag on a day no calendar has")
            << QCborValue(QCborKnownTags::DateTimeString, QStringLiteral("2023-02-29T10:00:00.000"))
            << "etiqueta 0";
        QTest::newRow("date tag on a leap day of a century not divisible by 400")
            << QCborValue(QCborKnownTags::DateTimeString, QStringLiteral("1900-02-29T10:00:00.000"))
            << "etiqueta 0";
        QTest::newRow("date tag on year 0, which the calendar skips")
            << QCborValue(QCborKnownTags::DateTimeString, QStringLiteral("0000-06-01T10:00:00.000"))
            << "etiqueta 0";
        QTest::newRow("date tag on an hour past the day")
            << QCborValue(QCborKnownTags::DateTimeString, QStringLiteral("2023-02-28T25:00:00.000"))
            << "etiqueta 0";
        QTest::newRow("map of neither kind")
            << QCborValue(QCborMap{{QStringLiteral("x"), 1}}) << "nem pacote";
        QTest::newRow("array without low bound")
            << QCborValue(QCborMap{{QStringLiteral("items"), QCborArray()}}) << "limite inferior";
        QTest::newRow("array with text bound")
            << QCborValue(arrayMap(QStringLiteral("0"), {})) << "limite inferior";
        QTest::newRow("array bound beyond int")
            << QCborValue(arrayMap(qint64{1} << 40, {})) << "fora do intervalo";
        // The lower bound itself fits in an int, but with two items the upper one is low + 1, one
        // past the maximum.
        QTest::newRow("array high bound beyond int")
            << QCborValue(arrayMap(std::numeric_limits<int>::max(), {1, 2})) << "fora do intervalo";
        QTest::newRow("array items not a list")
            << withKey(arrayMap(0, {}), QStringLiteral("items"), 7) << "sem elementos";
        QTest::newRow("array with an extra key")
            << withKey(arrayMap(0, {}), QStringLiteral("x"), 1) << "sem elementos";
        // One element over the limit. The elements are default values, undefined, which are
        // refused as "tipo CBOR" on their own; the expected word ties this refusal to the count.
        QTest::newRow("array too long")
            << QCborValue(arrayMap(0, QList<QCborValue>(kMaxArrayElements + 1))) << "elementos";
        QTest::newRow("nesting too deep") << [] {
            QCborValue value(1);
            // Runs kMaxCborNesting + 1 times, so the 1 sits inside one array more than the limit.
            for (int i = 0; i <= kMaxCborNesting; ++i) {
                value = arrayMap(0, {value});
            }
            return value;
        }() << "aninhamento";
        QTest::newRow("fields not a list")
            << withKey(packetMap({}, {}), QStringLiteral("fields"), 5) << "campos do pacote";
        QTest::newRow("field without size")
            << QCborValue(packetMap({list({QStringLiteral("S"), QStringLiteral("string")})}, {}))
            << "descrição de campo";
        QTest::newRow("unknown field type")
            << QCborValue(packetMap({fieldDesc("S", "money")}, {})) << "nome ou tipo";
        QTest::newRow("negative size")
            << QCborValue(packetMap({fieldDesc("S", "string", -1)}, {})) << "descrição de campo";
        QTest::newRow("empty field name")
            << QCborValue(packetMap({fieldDesc("", "string")}, {})) << "nome ou tipo";
        // S and s count as one name: field names are compared without regard to case.
        QTest::newRow("repeated field name")
            << QCborValue(packetMap({fieldDesc("S", "string"), fieldDesc("s", "integer")}, {}))
            << "repetido";
        QTest::newRow("too many fields") << [] {
            QList<QCborValue> fields;
            // One field over the limit, with different names so that the repeated-name check
            // cannot be what refuses it.
            for (int i = 0; i <= kMaxPacketFields; ++i) {
                fields.append(list({QStringLiteral("F%1").arg(i), QStringLiteral("string"), 0}));
            }
            return QCborValue(packetMap(fields, {}));
        }() << "campos";
        // With no fields an empty row has the right width, so only the number of rows is wrong.
        QTest::newRow("too many rows")
            << QCborValue(packetMap({}, QList<QCborValue>(kMaxPacketRows + 1, QCborArray())))
            << "linhas";
        QTest::newRow("row too short") << QCborValue(packetMap(oneString, {QCborArray()})) << width;
        QTest::newRow("row too long")
            << QCborValue(packetMap(oneString, {list({QStringLiteral("a"), QStringLiteral("b")})}))
            << width;
        QTest::newRow("row not a list")
            << QCborValue(packetMap(oneString, {QStringLiteral("a")})) << width;
        QTest::newRow("number in a string field")
            << QCborValue(packetMap(oneString, {list({5})})) << "'S' é do tipo texto";
        QTest::newRow("text in a float field")
            << QCborValue(packetMap({fieldDesc("F", "float")}, {list({QStringLiteral("1,5")})}))
            << "'F' é do tipo real";
        QTest::newRow("array in a cell")
            << QCborValue(packetMap(oneString, {list({arrayMap(0, {})})})) << "composto";
        QTest::newRow("delta flag not a boolean")
            << withKey(packetMap(oneString, {}), QStringLiteral("delta"), 1) << "indicação";
        QTest::newRow("packet with an extra key")
            << withKey(packetMap(oneString, {}), QStringLiteral("more"), 1) << "indicação";
        // In a delta a row is a list: state, values and, for some states, the originals. The rows
        // from here on break that in turn: a state that does not exist, a modified row with no
        // originals, an inserted row with some, and a row that has its values where the state
        // belongs.
        QTest::newRow("delta row with unknown state")
            << QCborValue(packetMap(
                   oneString, {list({QStringLiteral("lost"), list({QStringLiteral("a")})})}, true))
            << delta;
        QTest::newRow("modified row without original")
            << QCborValue(packetMap(
                   oneString, {list({QStringLiteral("modified"), list({QStringLiteral("a")})})},
                   true))
            << delta;
        QTest::newRow("inserted row with original")
            << QCborValue(packetMap(oneString,
                                    {list({QStringLiteral("inserted"), list({QStringLiteral("a")}),
                                           list({QStringLiteral("a")})})},
                                    true))
            << delta;
        QTest::newRow("delta row without state")
            << QCborValue(packetMap(oneString, {list({list({QStringLiteral("a")})})}, true))
            << "sem estado";
    }

    void refusesMalformed() {
        QFETCH(QCborValue, input);
        QFETCH(QString, reason);
        try {
            DecodeValue(input.toCbor());
            QFAIL("accepted");
        } catch (const Error& error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(reason), qPrintable(message));
        }
    }

    // Bytes no tree can stand for: what is left after the item, counts no input could
    // hold (refused before anything is reserved for them), CBOR that is not well-formed.
    void refusesMalformedBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray low = text("low") + QCborValue(0).toCbor() + text("items");
        const QByteArray fields = text("fields");
        const QByteArray oneField =
            QByteArray::fromHex("81") + fieldDesc("S", "string").toCborValue().toCbor();
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("a byte after the item") << QCborValue(1).toCbor() + QByteArray(1, '\0');
        QTest::newRow("two items") << QCborValue(1).toCbor() + QCborValue(2).toCbor();
        // Cut from a valid packet, so the missing last byte is the only fault.
        QTest::newRow("item cut short") << EncodeValue(Variant(deltaPacket())).chopped(1);
        // longHead(4, ...) is an array head, 9b and eight bytes of count, and the input ends right
        // after it.
        QTest::newRow("array items claiming 2^60")
            << QByteArray::fromHex("a2") + low + longHead(4, quint64(1) << 60);
        QTest::newRow("fields claiming 2^60")
            << QByteArray::fromHex("a3") + fields + longHead(4, quint64(1) << 60);
        QTest::newRow("rows claiming 2^60") << QByteArray::fromHex("a3") + fields + oneField +
                                                   text("rows") + longHead(4, quint64(1) << 60);
        // The packet has one field and its rows list (81) one row, so here it is the row's own
        // head that claims too much.
        QTest::newRow("row claiming 2^60 cells") << QByteArray::fromHex("a3") + fields + oneField +
                                                        text("rows") + QByteArray::fromHex("81") +
                                                        longHead(4, quint64(1) << 60);
        QTest::newRow("map claiming 2^60 pairs") << longHead(5, quint64(1) << 60);
        QTest::newRow("invalid UTF-8 text") << QByteArray("\x62\xc3\x28", 3);
        // c3 a9 would be one character if the chunks were joined first, but CBOR wants each text
        // chunk to be valid UTF-8 by itself.
        QTest::newRow("character split across text chunks")
            << QByteArray("\x7f\x61\xc3\x61\xa9\xff", 6);
        QTest::newRow("break outside a container") << QByteArray(1, '\xff');
        // Of these four, 2^63 is one past the int64 maximum and -2^63 - 1 one below the minimum.
        // They must be refused, not wrapped round into range.
        QTest::newRow("integer 2^63") << QByteArray::fromHex("1b8000000000000000");
        QTest::newRow("integer 2^64-1") << QByteArray::fromHex("1bffffffffffffffff");
        QTest::newRow("integer -2^63-1") << QByteArray::fromHex("3b8000000000000000");
        QTest::newRow("integer -2^64") << QByteArray::fromHex("3bffffffffffffffff");
    }

    void refusesMalformedBytes() {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(Error, DecodeValue(bytes));
    }

    void refusesToEncodeInconsistentPackets_data() {
        QTest::addColumn<DataPacket>("packet");
        // Each case spoils one thing in a packet that otherwise encodes: five values for six
        // fields, a state that only a delta can hold, and a modified row whose originals are gone.
        DataPacket shortRow = everyFieldType();
        shortRow.rows[0].values.removeLast();
        QTest::newRow("row of the wrong width") << shortRow;
        DataPacket changedRow = everyFieldType();
        changedRow.rows[0].state = RowState::Inserted;
        QTest::newRow("changed row outside a delta") << changedRow;
        DataPacket noOriginal = deltaPacket();
        noOriginal.rows[1].original.clear();
        QTest::newRow("modified row without original") << noOriginal;
    }

    void refusesToEncodeInconsistentPackets() {
        QFETCH(DataPacket, packet);
        QVERIFY_THROWS_EXCEPTION(Error, EncodeValue(Variant(packet)));
    }
};

// Nothing here needs a screen, so the program runs with a QCoreApplication.
QTEST_GUILESS_MAIN(tst_wire_cbor)
#include "tst_cbor.moc"
