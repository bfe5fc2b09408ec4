// Decodes arbitrary bytes as a protocol message (hello, call, result, error).
#include "roundtrip.h"
#include "wire/message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzRoundTrip(data, size, wire::DecodeMessage, wire::EncodeMessage);
}
