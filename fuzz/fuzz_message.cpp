// Decodes arbitrary bytes as a protocol message (hello, call, result, error).
#include "datasnap/message.h"
#include "roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzRoundTrip(data, size, ds::DecodeMessage, ds::EncodeMessage);
}
