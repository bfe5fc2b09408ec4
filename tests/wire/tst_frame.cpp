#include "wire/frame.h"
#include "wire/wire_error.h"

#include <QtEndian>
#include <QtTest>

namespace {

QByteArray header(quint32 length) {
    QByteArray bytes(wire::kFrameHeaderBytes, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

// Payloads of many sizes, so that reads of a fixed size end anywhere inside headers and
// payloads, and one read often brings several frames.
QList<QByteArray> manyPayloads() {
    QList<QByteArray> payloads;
    for (int i = 0; i < 600; ++i) {
        // Sizes run from 1 to 301 and are never 0, since an empty frame is an error: i = 0 gives
        // 1, i = 1 gives 38, i = 9 gives 33. The changing letter exposes swapped neighbours.
        payloads.append(QByteArray(1 + (i * 37) % 301, char('a' + i % 26)));
    }
    return payloads;
}

} // namespace

class tst_wire_frame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void payloadsSurviveAnySegmentation_data();
    void payloadsSurviveAnySegmentation();
    void partialFrameWaitsForTheRest();
    void lengthPastLimitRefusedFromHeaderAlone_data();
    void lengthPastLimitRefusedFromHeaderAlone();
    void emptyFrameIsProtocolError();
    void encoderWritesHeaderAndRefusesPastLimit();
};

// Each read either viewed or handed over as an array the reader may keep as its buffer.
void tst_wire_frame::payloadsSurviveAnySegmentation_data() {
    QTest::addColumn<int>("chunk");
    QTest::addColumn<bool>("handedOver");
    for (const bool handedOver : {false, true}) {
        const char* how = handedOver ? "handed over" : "viewed";
        QTest::addRow("byte by byte, %s", how) << 1 << handedOver;
        QTest::addRow("splits inside headers, %s", how) << 3 << handedOver;
        QTest::addRow("odd reads, %s", how) << 7 << handedOver;
        QTest::addRow("reads of a socket's size, %s", how) << 4096 << handedOver;
        QTest::addRow("all at once, %s", how) << 0 << handedOver;
    }
}

void tst_wire_frame::payloadsSurviveAnySegmentation() {
    QFETCH(int, chunk);
    QFETCH(bool, handedOver);
    const QList<QByteArray> payloads = manyPayloads();
    QByteArray stream;
    for (const QByteArray& payload : payloads) {
        stream += wire::EncodeFrame(payload);
    }
    const int step = chunk > 0 ? chunk : stream.size();

    wire::FrameReader reader;
    QList<QByteArray> received;
    for (int at = 0; at < stream.size(); at += step) {
        const qsizetype size = std::min<qsizetype>(step, stream.size() - at);
        if (handedOver) {
            reader.feed(stream.mid(at, size));
        } else {
            reader.feed(QByteArrayView(stream).sliced(at, size));
        }
        while (const auto payload = reader.next()) {
            received.append(*payload);
        }
    }
    QCOMPARE(received, payloads);
}

// Whether the reader holds part of a frame is what a connection's message deadline hangs
// on, wherever the reads cut: inside the header, inside the payload, after a whole frame.
void tst_wire_frame::partialFrameWaitsForTheRest() {
    const QByteArray frame = wire::EncodeFrame("abcdef");
    wire::FrameReader reader;
    QVERIFY(!reader.holdsPartialFrame());
    reader.feed(QByteArrayView(frame).first(2));
    QVERIFY(reader.holdsPartialFrame());
    reader.feed(QByteArrayView(frame).sliced(2, frame.size() - 3));
    QVERIFY(reader.holdsPartialFrame());
    QVERIFY(!reader.next().has_value());
    reader.feed(frame.last(1) + frame.first(1));
    QVERIFY(!reader.holdsPartialFrame()); // the next frame is whole
    QCOMPARE(reader.next().value_or(QByteArray()), QByteArray("abcdef"));
    QVERIFY(reader.holdsPartialFrame()); // the next frame's first byte
    reader.feed(QByteArrayView(frame).sliced(1));
    QVERIFY(!reader.holdsPartialFrame()); // a whole frame, not handed out yet
    QCOMPARE(reader.next().value_or(QByteArray()), QByteArray("abcdef"));
    QVERIFY(!reader.holdsPartialFrame());
    QVERIFY(!reader.next().has_value());
}

void tst_wire_frame::lengthPastLimitRefusedFromHeaderAlone_data() {
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<quint32>("length");
    QTest::newRow("one past a small limit") << qint64(1024) << quint32(1025);
    QTest::newRow("one past the default")
        << wire::kDefaultMaxFrameBytes << quint32(wire::kDefaultMaxFrameBytes + 1);
    QTest::newRow("largest length") << wire::kDefaultMaxFrameBytes << quint32(0xFFFFFFFFu);
}

void tst_wire_frame::lengthPastLimitRefusedFromHeaderAlone() {
    QFETCH(qint64, limit);
    QFETCH(quint32, length);
    wire::FrameReader reader(limit);
    reader.feed(header(length)); // no payload byte follows: the refusal must not wait for it
    try {
        (void)reader.next();
        QFAIL("a length past the limit was accepted");
    } catch (const wire::WireError& e) {
        QCOMPARE(e.errorClass(), QStringLiteral("EFrameTooLarge"));
    }

    wire::FrameReader atLimit(limit);
    atLimit.feed(header(static_cast<quint32>(limit)));
    QVERIFY(!atLimit.next().has_value());

    // A limit raised later (a connection once welcomed) holds from the next frame on.
    wire::FrameReader raised(limit / 2);
    raised.setMaxFrameBytes(limit);
    raised.feed(header(static_cast<quint32>(limit)));
    QVERIFY(!raised.next().has_value());
}

void tst_wire_frame::emptyFrameIsProtocolError() {
    wire::FrameReader reader;
    reader.feed(header(0));
    try {
        (void)reader.next();
        QFAIL("an empty frame was accepted");
    } catch (const wire::WireError& e) {
        QCOMPARE(e.errorClass(), QStringLiteral("EProtocol"));
    }
}

void tst_wire_frame::encoderWritesHeaderAndRefusesPastLimit() {
    const QByteArray payload(2000, 'x');
    QVERIFY_THROWS_EXCEPTION(wire::WireError, wire::EncodeFrame(payload, 1999));
    QCOMPARE(wire::EncodeFrame(payload, 2000), header(2000) + payload);
}

QTEST_GUILESS_MAIN(tst_wire_frame)
#include "tst_frame.moc"
