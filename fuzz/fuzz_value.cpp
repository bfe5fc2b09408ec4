// Decodes arbitrary CBOR as a value (scalars, arrays, data packets and deltas). What the
// decoder accepts must encode and decode again to the same bytes.
#include "datasnap/cbor.h"
#include "datasnap/error.h"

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
    ds::Variant value;
    try {
        value = ds::FromCbor(item);
    } catch (const ds::Error&) {
        return 0;
    }
    const QByteArray once = ds::ToCbor(value).toCbor();
    const QByteArray twice = ds::ToCbor(ds::FromCbor(QCborValue::fromCbor(once))).toCbor();
    if (once != twice) {
        std::abort();
    }
    return 0;
}
