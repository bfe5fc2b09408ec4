/*
 * Checks the framing code from both sides. Items encoded as frames must come back out of a reader
 * unchanged however the bytes are cut up, while hand-built frames with oversized lengths or broken
 * CBOR must end in a WireError of the expected class. The helpers write length headers and CBOR
 * heads directly, so bad input does not depend on the encoder. The reading tests feed bytes to a
 * fresh reader and pull items with next(), which gives an empty optional while a frame is
 * incomplete.
 */
#include "datasnap/frame.h"
#include "datasnap/wire_error.h"

#include <QCborArray>
#include <QCborMap>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray header(quint32 length) {
    // The buffer starts uninitialized and qToBigEndian fills exactly four bytes, so this relies on
    // kFrameHeaderBytes being 4. A length of 1025 gives 00 00 04 01.
    QByteArray bytes(ds::kFrameHeaderBytes, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

QByteArray framed(const QByteArray& payload) {
    return header(payload.size()) + payload;
}

// A CBOR head of the given major type whose argument takes 8 bytes.
QByteArray longHead(quint8 majorType, quint64 argument) {
    QByteArray head(9, Qt::Uninitialized);
    // The major type takes the top three bits and 27 below it announces eight argument bytes, so
    // text (3) gives 0x7b.
    head[0] = static_cast<char>((majorType << 5) | 27);
    qToBigEndian(argument, head.data() + 1);
    return head;
}

} // namespace

class FrameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemsSurviveAnySegmentation_data();
    void itemsSurviveAnySegmentation();
    void partialFrameWaitsForTheRest();
    void lengthPastLimitRefusedFromHeaderAlone_data();
    void lengthPastLimitRefusedFromHeaderAlone();
    void encoderRefusesPastLimit();
    void badPayloadIsProtocolError_data();
    void badPayloadIsProtocolError();
};

void FrameTest::itemsSurviveAnySegmentation_data() {
    QTest::addColumn<int>("chunk");
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("splits inside headers") << 3;
    QTest::newRow("all at once") << 0;
}

void FrameTest::itemsSurviveAnySegmentation() {
    QFETCH(int, chunk);
    // The 300-byte string pushes one payload length past 255, so more than the last header byte
    // matters.
    const QList<QCborValue> items{
        QCborMap{{QStringLiteral("type"), QStringLiteral("welcome")}},
        QCborArray{1, QStringLiteral("Programação"), QByteArray(300, 'x')},
        QCborValue(42),
    };
    QByteArray stream;
    for (const QCborValue& item : items) {
        stream += ds::EncodeFrame(item);
    }
    // Chunk 0 means the whole stream; used as a step it would keep the loop from ever advancing.
    const int step = chunk > 0 ? chunk : stream.size();

    ds::FrameReader reader;
    QList<QCborValue> received;
    for (int at = 0; at < stream.size(); at += step) {
        reader.feed(stream.mid(at, step));
        // One chunk can complete several frames, so the reader is drained each time; fed all at
        // once, it must yield three items here.
        while (const auto item = reader.next()) {
            received.append(*item);
        }
    }
    QCOMPARE(received, items);
}

void FrameTest::partialFrameWaitsForTheRest() {
    const QByteArray frame = ds::EncodeFrame(QCborValue(QStringLiteral("abcdef")));
    ds::FrameReader reader;
    reader.feed(frame.left(frame.size() - 1));
    QVERIFY(!reader.next().has_value());
    reader.feed(frame.right(1));
    // A missing item becomes an undefined value and fails the comparison, instead of dereferencing
    // an empty optional.
    QCOMPARE(reader.next().value_or(QCborValue()), QCborValue(QStringLiteral("abcdef")));
    QVERIFY(!reader.next().has_value());
}

void FrameTest::lengthPastLimitRefusedFromHeaderAlone_data() {
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<quint32>("length");
    QTest::newRow("one past a small limit") << qint64(1024) << quint32(1025);
    QTest::newRow("one past the default")
        << ds::kDefaultMaxFrameBytes << quint32(ds::kDefaultMaxFrameBytes + 1);
    // Read as a signed 32-bit number this length would be -1 and slip under any limit.
    QTest::newRow("largest length") << ds::kDefaultMaxFrameBytes << quint32(0xFFFFFFFFu);
}

void FrameTest::lengthPastLimitRefusedFromHeaderAlone() {
    QFETCH(qint64, limit);
    QFETCH(quint32, length);
    ds::FrameReader reader(limit);
    reader.feed(header(length)); // no payload byte follows: the refusal must not wait for it
    try {
        (void)reader.next();
        QFAIL("a length past the limit was accepted");
    } catch (const ds::WireError& e) {
        QCOMPARE(e.errorClass(), QStringLiteral("EFrameTooLarge"));
    }

    // A length equal to the limit is allowed: the reader throws nothing and simply waits for the
    // payload.
    ds::FrameReader atLimit(limit);
    atLimit.feed(header(static_cast<quint32>(limit)));
    QVERIFY(!atLimit.next().has_value());
}

void FrameTest::encoderRefusesPastLimit() {
    const QCborValue item(QByteArray(2000, 'x'));
    QVERIFY_THROWS_EXCEPTION(ds::WireError, ds::EncodeFrame(item, 1000));
    // The limit counts the payload without its header. The item takes 2003 bytes, a 3-byte head
    // and 2000 of data, so a limit of 2003 passes where 1000 throws.
    QCOMPARE(ds::EncodeFrame(item, item.toCbor().size()).size(),
             ds::kFrameHeaderBytes + item.toCbor().size());
}

void FrameTest::badPayloadIsProtocolError_data() {
    QTest::addColumn<QByteArray>("frame");
    const QByteArray two = QCborValue(1).toCbor() + QCborValue(2).toCbor();
    QTest::newRow("empty frame") << header(0);
    // A break byte is only valid inside an item of indefinite length.
    QTest::newRow("lone break byte") << framed(QByteArray(1, '\xff'));
    // Additional information 28 is reserved in CBOR, so this byte cannot start any item.
    QTest::newRow("reserved head") << framed(QByteArray(1, '\x1c'));
    QTest::newRow("array missing an element") << framed(QByteArray("\x82\x01", 2));
    QTest::newRow("two items in one frame") << framed(two);
    // The text claims 2^31 bytes, one more than a signed 32-bit size can hold, and only three
    // follow.
    QTest::newRow("text longer than the frame") << framed(longHead(3, 0x80000000u) + "abc");
    QTest::newRow("array count beyond memory") << framed(longHead(4, quint64(1) << 40));
    QTest::newRow("map count beyond memory") << framed(longHead(5, quint64(1) << 40));
    // The final zero byte is the integer 0 inside the innermost array, so the payload is
    // well-formed CBOR and only its depth can be refused.
    QTest::newRow("arrays nested 100000 deep") << framed(QByteArray(100000, '\x81') + '\x00');
    // 0x62 announces two bytes of text; 0xc3 needs a continuation byte after it and 0x28 is not
    // one.
    QTest::newRow("invalid UTF-8 text") << framed(QByteArray("\x62\xc3\x28", 3));
}

void FrameTest::badPayloadIsProtocolError() {
    QFETCH(QByteArray, frame);
    ds::FrameReader reader;
    reader.feed(frame);
    try {
        (void)reader.next();
        QFAIL("a malformed payload was accepted");
    } catch (const ds::WireError& e) {
        QCOMPARE(e.errorClass(), QStringLiteral("EProtocol"));
    }
}

QTEST_GUILESS_MAIN(FrameTest)
#include "tst_frame.moc"
