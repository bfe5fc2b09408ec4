/*
 * Puts one CBOR item behind its length header, and cuts a stream of bytes back into items. feed()
 * only appends to buffer_, and next() takes at most one frame from its front, so several frames
 * that arrive together need several calls.
 */
#include "datasnap/frame.h"

#include "datasnap/wire_error.h"

#include <QCborStreamReader>
#include <QtEndian>

namespace ds {

namespace {

[[noreturn]] void tooLarge(qint64 size, qint64 limit) {
    throw WireError(
        QString::fromLatin1(ErrorClass::FrameTooLarge),
        QStringLiteral("A mensagem de %1 bytes passa do limite de %2 bytes.").arg(size).arg(limit));
}

[[noreturn]] void malformed(const QString& why) {
    throw WireError(QString::fromLatin1(ErrorClass::Protocol),
                    QStringLiteral("Mensagem malformada: %1.").arg(why));
}

QCborValue decodeItem(const QByteArray& payload) {
    QCborStreamReader reader(payload);
    QCborValue item = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError) {
        malformed(QStringLiteral("CBOR inválido (%1)").arg(reader.lastError().toString()));
    }
    // fromCbor stops after one item, so leftover bytes show only in the offset.
    if (reader.currentOffset() != payload.size()) {
        malformed(QStringLiteral("bytes a mais depois do item CBOR"));
    }
    return item;
}

} // namespace

QByteArray EncodeFrame(const QCborValue& item, qint64 maxFrameBytes) {
    const QByteArray payload = item.toCbor();
    // The header holds 32 bits, so the cast below is exact only while maxFrameBytes stays under
    // 2^32; the default is 2^24.
    if (payload.size() > maxFrameBytes) {
        tooLarge(payload.size(), maxFrameBytes);
    }
    QByteArray frame(kFrameHeaderBytes, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(payload.size()), frame.data());
    return frame + payload;
}

FrameReader::FrameReader(qint64 maxFrameBytes) : maxFrameBytes_(maxFrameBytes) {}

void FrameReader::feed(const QByteArray& bytes) {
    buffer_.append(bytes);
}

std::optional<QCborValue> FrameReader::next() {
    if (buffer_.size() < kFrameHeaderBytes) {
        return std::nullopt;
    }
    const qint64 length = qFromBigEndian<quint32>(buffer_.constData());
    if (length > maxFrameBytes_) {
        tooLarge(length, maxFrameBytes_);
    }
    if (length == 0) {
        malformed(QStringLiteral("quadro vazio"));
    }
    if (buffer_.size() - kFrameHeaderBytes < length) {
        return std::nullopt;
    }
    const QByteArray payload = buffer_.mid(kFrameHeaderBytes, length);
    // The frame leaves the buffer before it is decoded, so a decoding error consumes it. A zero or
    // excessive length throws earlier and stays at the front, so next() throws again.
    buffer_.remove(0, kFrameHeaderBytes + length);
    return decodeItem(payload);
}

} // namespace ds
