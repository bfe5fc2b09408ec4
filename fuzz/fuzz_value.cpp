// Decodes arbitrary bytes as a value (scalars, arrays, data packets and deltas).
#include "roundtrip.h"
#include "wire/cbor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzRoundTrip(data, size, wire::DecodeValue, wire::EncodeValue);
}
