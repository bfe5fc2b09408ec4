// Decodes arbitrary CBOR as a value (scalars, arrays, data packets and deltas).
#include "datasnap/cbor.h"
#include "roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzRoundTrip(data, size, ds::FromCbor, ds::ToCbor);
}
