#pragma once
// Framing of the application-server protocol: each message is a 4-byte big-endian payload
// length followed by exactly one CBOR item. The reader takes bytes as they arrive and
// hands out whole items; it checks a frame's length against its limit as soon as the
// length is known, so a hostile length never makes it wait for or reserve that much.
#include "datasnap/export.h"

#include <QByteArray>
#include <QCborValue>

#include <optional>

namespace ds {

inline constexpr qint64 kDefaultMaxFrameBytes = 16 * 1024 * 1024;
inline constexpr int kFrameHeaderBytes = 4;

// WireError EFrameTooLarge when the payload would pass maxFrameBytes: such a frame must
// not be sent.
DS_EXPORT QByteArray EncodeFrame(const QCborValue& item,
                                 qint64 maxFrameBytes = kDefaultMaxFrameBytes);

class DS_EXPORT FrameReader {
public:
    explicit FrameReader(qint64 maxFrameBytes = kDefaultMaxFrameBytes);

    void feed(const QByteArray& bytes);
    // The next complete item, or nothing while its bytes are still missing. WireError
    // EFrameTooLarge past the limit, EProtocol for an empty frame or a payload that is not
    // exactly one well-formed CBOR item. After an error the stream cannot be resynchronised.
    std::optional<QCborValue> next();

private:
    qint64 maxFrameBytes_;
    QByteArray buffer_;
};

} // namespace ds
