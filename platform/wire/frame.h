#pragma once
// Framing of the application-server protocol: each message is a 4-byte big-endian payload
// length followed by its payload. The reader takes bytes as they arrive and hands out whole
// payloads; it checks a frame's length against its limit as soon as the length is known, so
// a hostile length never makes it wait for or reserve that much. Whether a payload is one
// well-formed CBOR item is for its decoder (message.h) to say.
#include "wire/export.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace wire {

inline constexpr qint64 kDefaultMaxFrameBytes = 16 * 1024 * 1024;
inline constexpr int kFrameHeaderBytes = 4;

// The header and the payload in one buffer. WireError EFrameTooLarge when the payload
// would pass maxFrameBytes: such a frame must not be sent.
WIRE_EXPORT QByteArray EncodeFrame(QByteArrayView payload,
                                   qint64 maxFrameBytes = kDefaultMaxFrameBytes);
// Fills in the header of a frame whose payload was written after kFrameHeaderBytes
// reserved bytes; WireError EFrameTooLarge as EncodeFrame.
WIRE_EXPORT void SealFrame(QByteArray& frame, qint64 maxFrameBytes);

class WIRE_EXPORT FrameReader {
public:
    explicit FrameReader(qint64 maxFrameBytes = kDefaultMaxFrameBytes);

    void feed(QByteArrayView bytes);
    // The same, taking the array itself as the buffer when nothing is pending: a long
    // answer read in one piece is then never copied.
    void feed(QByteArray&& bytes);
    // The next complete payload, or nothing while its bytes are still missing. WireError
    // EFrameTooLarge past the limit, EProtocol for an empty frame. After an error the
    // stream cannot be resynchronised.
    std::optional<QByteArray> next();
    // From the next frame on: a connection may allow larger frames once it knows its peer.
    void setMaxFrameBytes(qint64 maxFrameBytes) { maxFrameBytes_ = maxFrameBytes; }
    // Whether the next frame is begun and not complete: some of its bytes are held, not all.
    bool holdsPartialFrame() const;

private:
    qint64 maxFrameBytes_;
    QByteArray buffer_;
    qsizetype consumed_ = 0; // bytes at the front of buffer_ already handed out
};

} // namespace wire
