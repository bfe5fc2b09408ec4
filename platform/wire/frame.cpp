#include "wire/frame.h"

#include "wire/wire_error.h"

#include <QtEndian>

namespace wire {

namespace {

[[noreturn]] void tooLarge(qint64 size, qint64 limit) {
    throw WireError(
        QString::fromLatin1(ErrorClass::FrameTooLarge),
        QStringLiteral("A mensagem de %1 bytes passa do limite de %2 bytes.").arg(size).arg(limit));
}

} // namespace

void SealFrame(QByteArray& frame, qint64 maxFrameBytes) {
    const qint64 length = frame.size() - kFrameHeaderBytes;
    if (length > maxFrameBytes) {
        tooLarge(length, maxFrameBytes);
    }
    qToBigEndian(static_cast<quint32>(length), frame.data());
}

QByteArray EncodeFrame(QByteArrayView payload, qint64 maxFrameBytes) {
    QByteArray frame;
    frame.reserve(kFrameHeaderBytes + payload.size());
    frame.resize(kFrameHeaderBytes);
    frame.append(payload);
    SealFrame(frame, maxFrameBytes);
    return frame;
}

FrameReader::FrameReader(qint64 maxFrameBytes) : maxFrameBytes_(maxFrameBytes) {}

void FrameReader::feed(QByteArrayView bytes) {
    // Dropping what was handed out only once it is at least as much as what stays keeps
    // the copying linear in the bytes fed, however many frames one read brings.
    if (consumed_ > 0 && consumed_ >= buffer_.size() - consumed_) {
        buffer_.remove(0, consumed_);
        consumed_ = 0;
    }
    buffer_.append(bytes);
}

void FrameReader::feed(QByteArray&& bytes) {
    if (consumed_ == buffer_.size()) {
        buffer_ = std::move(bytes);
        consumed_ = 0;
    } else {
        feed(QByteArrayView(bytes));
    }
}

std::optional<QByteArray> FrameReader::next() {
    const qsizetype available = buffer_.size() - consumed_;
    if (available < kFrameHeaderBytes) {
        return std::nullopt;
    }
    const qint64 length = qFromBigEndian<quint32>(buffer_.constData() + consumed_);
    if (length > maxFrameBytes_) {
        tooLarge(length, maxFrameBytes_);
    }
    if (length == 0) {
        throw WireError(QString::fromLatin1(ErrorClass::Protocol),
                        QStringLiteral("Mensagem malformada: quadro vazio."));
    }
    if (available - kFrameHeaderBytes < length) {
        // Room for the whole frame at once, now that its length is known and allowed, so
        // a large answer is not copied again each time the buffer grows.
        buffer_.reserve(consumed_ + kFrameHeaderBytes + length);
        return std::nullopt;
    }
    if (consumed_ == 0 && buffer_.size() == kFrameHeaderBytes + length) {
        // The buffer is this one frame: its bytes become the payload, uncopied.
        QByteArray payload = std::move(buffer_);
        buffer_ = QByteArray();
        payload.remove(0, kFrameHeaderBytes);
        return payload;
    }
    QByteArray payload = buffer_.mid(consumed_ + kFrameHeaderBytes, length);
    consumed_ += kFrameHeaderBytes + length;
    if (consumed_ == buffer_.size()) {
        buffer_.clear();
        consumed_ = 0;
    }
    return payload;
}

bool FrameReader::holdsPartialFrame() const {
    const qsizetype available = buffer_.size() - consumed_;
    if (available == 0) {
        return false;
    }
    if (available < kFrameHeaderBytes) {
        return true;
    }
    const qint64 length = qFromBigEndian<quint32>(buffer_.constData() + consumed_);
    return available - kFrameHeaderBytes < length;
}

} // namespace wire
