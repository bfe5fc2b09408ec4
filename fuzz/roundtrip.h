#pragma once
// The round-trip check both CBOR decoders are fuzzed with: arbitrary bytes parsed as CBOR,
// decoded, and — when the decoder accepts them — encoded and decoded again, which must give
// the same bytes, or the two ends would read one item differently.
#include "datasnap/error.h"

#include <QByteArray>
#include <QCborValue>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

template <class Decode, class Encode>
int FuzzRoundTrip(const uint8_t* data, size_t size, Decode decode, Encode encode) {
    QCborParserError parseError;
    const QCborValue item = QCborValue::fromCbor(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), &parseError);
    if (parseError.error != QCborError::NoError) {
        return 0;
    }
    decltype(decode(item)) decoded;
    try {
        decoded = decode(item);
    } catch (const ds::Error&) {
        return 0;
    }
    const QByteArray once = encode(decoded).toCbor();
    const QByteArray twice = encode(decode(QCborValue::fromCbor(once))).toCbor();
    if (once != twice) {
        std::abort();
    }
    return 0;
}
