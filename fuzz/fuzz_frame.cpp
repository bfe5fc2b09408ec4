// Feeds the frame reader arbitrary bytes in arbitrary pieces and decodes each payload as a
// message, as a connection does. The first input byte picks the piece size, so frames
// split across reads and several per read are both reached; a small limit puts the size
// check within reach of short inputs.
#include "wire/frame.h"
#include "wire/message.h"
#include "wire/wire_error.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr qint64 kFuzzFrameLimit = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const qsizetype piece = qsizetype(data[0]) + 1;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    wire::FrameReader reader(kFuzzFrameLimit);
    try {
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            reader.feed(stream.mid(at, piece));
            while (const auto payload = reader.next()) {
                (void)wire::DecodeMessage(*payload);
            }
        }
    } catch (const wire::WireError&) {
        // A refused stream is the expected answer to hostile bytes.
    }
    return 0;
}
