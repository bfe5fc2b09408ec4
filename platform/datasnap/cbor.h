#pragma once
// The wire form of values, shared by the server and the client. docs/protocol.md (section 4)
// describes it for implementers in other languages. Decoding treats its input as hostile:
// it checks every type, width, bound and count before using it.
#include "datasnap/export.h"
#include "datasnap/variant.h"

#include <QCborValue>

namespace ds {

// Limits of the decoder: deeper or larger input is refused.
inline constexpr int kMaxCborNesting = 16; // arrays and packets inside one another
inline constexpr int kMaxArrayElements = 100000;
inline constexpr int kMaxPacketFields = 1000;
inline constexpr int kMaxPacketRows = 1000000;

// ds::Error for what the other side would refuse anyway: an inconsistent packet (a row of
// the wrong width, a changed row outside a delta) or a date outside the years 1 to 9999.
DS_EXPORT QCborValue ToCbor(const Variant& value);
// ds::Error on anything malformed; never trusts a count it has not checked.
DS_EXPORT Variant FromCbor(const QCborValue& value);

} // namespace ds
