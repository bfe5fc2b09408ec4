// Decodes arbitrary CBOR as a protocol message. What the decoder accepts must encode and
// decode again to the same bytes, or the two ends would read one message differently.
#include "datasnap/message.h"
#include "datasnap/wire_error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QCborParserError parseError;
    const QCborValue item = QCborValue::fromCbor(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), &parseError);
    if (parseError.error != QCborError::NoError) {
        return 0;
    }
    ds::Message message;
    try {
        message = ds::DecodeMessage(item);
    } catch (const ds::WireError&) {
        return 0;
    }
    const QByteArray once = ds::EncodeMessage(message).toCbor();
    const QByteArray twice =
        ds::EncodeMessage(ds::DecodeMessage(QCborValue::fromCbor(once))).toCbor();
    if (once != twice) {
        std::abort();
    }
    return 0;
}
