#pragma once
// The wire form of values, shared by the server and the client. docs/protocol.md (section 4)
// describes it for implementers in other languages. Values are written straight into bytes
// and read straight from them, with no CBOR tree in between. Decoding treats its input as
// hostile: it checks every type, width, bound and count before using it, and takes the keys
// of arrays and packets in any order.
#include "wire/export.h"
#include "wire/variant.h"

#include <QByteArray>
#include <QByteArrayView>

namespace wire {

// Limits of the decoder: deeper or larger input is refused.
inline constexpr int kMaxCborNesting = 16; // arrays and packets inside one another
inline constexpr int kMaxArrayElements = 100000;
inline constexpr int kMaxPacketFields = 1000;
inline constexpr int kMaxPacketRows = 1000000;

// The CBOR bytes of one value. wire::Error for what the other side would refuse anyway: an
// inconsistent packet (a row of the wrong width, a changed row outside a delta) or a date
// outside the years 1 to 9999.
WIRE_EXPORT QByteArray EncodeValue(const Variant& value);
// Exactly one well-formed CBOR item holding a value, nothing after it. wire::Error on anything
// malformed; never trusts a count it has not checked.
WIRE_EXPORT Variant DecodeValue(QByteArrayView bytes);

} // namespace wire
