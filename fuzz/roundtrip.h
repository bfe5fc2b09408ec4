#pragma once
// The round-trip check both CBOR decoders are fuzzed with: arbitrary bytes decoded and —
// when the decoder accepts them — encoded and decoded again, which must give the same
// bytes, or the two ends would read one item differently.
#include "wire/error.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

template <class Decode, class Encode>
int FuzzRoundTrip(const uint8_t* data, size_t size, Decode decode, Encode encode) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    decltype(decode(bytes)) decoded;
    try {
        decoded = decode(bytes);
    } catch (const wire::Error&) {
        return 0;
    }
    const QByteArray once = encode(decoded);
    const QByteArray twice = encode(decode(once));
    if (once != twice) {
        std::abort();
    }
    return 0;
}
