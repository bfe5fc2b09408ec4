#pragma once
// The value codec on CBOR streams, for the message codec of this library: values are
// written straight into the message being written and read straight from the message
// being read, so neither end builds a tree of the message. Also the few reading steps both
// codecs share. Every reading function throws wire::Error on CBOR that is not well-formed.
#include "cborreader_p.h"
#include "cborwriter_p.h"
#include "wire/variant.h"

#include <QString>

#include <optional>

namespace wire::detail {

// wire::Error for a value the other side would refuse (as EncodeValue).
void WriteValue(CborWriter& writer, const Variant& value);
// The value the reader is on; leaves the reader on the item after it. wire::Error on
// anything malformed.
Variant ReadValue(CborReader& reader);

// wire::Error saying what was malformed in a value.
[[noreturn]] void MalformedValue(const QString& what);
// wire::Error when the reader met CBOR that is not well-formed.
void CheckCbor(CborReader& reader);
// The whole text string the reader is on, every chunk of it; moves past it.
QString ReadText(CborReader& reader);
// Moves past the simple item (number, boolean, null, tag head) the reader is on.
void Advance(CborReader& reader);
void EnterContainer(CborReader& reader);
void LeaveContainer(CborReader& reader);
// The integer the reader is on as a value holds it: nothing for another type and for an
// integer outside qint64's range (which a value refuses). Does not move.
std::optional<qint64> IntegerOf(CborReader& reader);
// The most a decoder reserves ahead for a container whose count it has checked: the count
// alone may still claim far more than the bytes that follow could hold.
inline constexpr qsizetype kMaxReserve = 4096;

} // namespace wire::detail
