#pragma once
// What the value writer (valuewriter.cpp) and its two readers (valuereader.cpp: scalars and
// arrays; packetreader.cpp: packets) share: the keys and names the wire form spells and the
// steps both readers take through a map.
#include "cbor_stream_p.h"
#include "wire/datapacket.h"
#include "wire/wallclocktext.h"

#include <QLatin1StringView>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace wire::detail {

inline constexpr QLatin1StringView kLow("low");
inline constexpr QLatin1StringView kItems("items");
inline constexpr QLatin1StringView kFields("fields");
inline constexpr QLatin1StringView kRows("rows");
inline constexpr QLatin1StringView kDelta("delta");

inline constexpr std::array<std::pair<FieldType, QLatin1StringView>, 6> kFieldTypeNames{{
    {FieldType::String, QLatin1StringView("string")},
    {FieldType::Integer, QLatin1StringView("integer")},
    {FieldType::Float, QLatin1StringView("float")},
    {FieldType::DateTime, QLatin1StringView("datetime")},
    {FieldType::Boolean, QLatin1StringView("boolean")},
    {FieldType::Bytes, QLatin1StringView("bytes")},
}};

inline constexpr std::array<std::pair<RowState, QLatin1StringView>, 4> kRowStateNames{{
    {RowState::Unmodified, QLatin1StringView("unmodified")},
    {RowState::Inserted, QLatin1StringView("inserted")},
    {RowState::Modified, QLatin1StringView("modified")},
    {RowState::Deleted, QLatin1StringView("deleted")},
}};

template <typename Enum, std::size_t N>
QLatin1StringView NameOf(const std::array<std::pair<Enum, QLatin1StringView>, N>& names,
                         Enum value) {
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> Named(const std::array<std::pair<Enum, QLatin1StringView>, N>& names,
                          const QString& text) {
    for (const auto& [value, name] : names) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

inline bool HasOriginal(RowState state) {
    return state == RowState::Modified || state == RowState::Deleted;
}

// The form every sender writes (wallclocktext.h).
inline constexpr WallClockLayout kSentForm{'T', true};

inline qsizetype ReserveFor(CborReader& reader) {
    return reader.isLengthKnown()
               ? qsizetype(std::min<quint64>(reader.length(), quint64(kMaxReserve)))
               : 0;
}

// Moves to the next key of the map being read; false at its end. A key that is not text
// is the map's fault.
template <class Refuse> bool NextKey(CborReader& reader, QString& key, Refuse refuse) {
    if (!reader.hasNext()) {
        return false;
    }
    if (!reader.isString()) {
        refuse();
    }
    key = ReadText(reader);
    return true;
}

// Anything but an array or a map.
Variant ReadScalar(CborReader& reader);
// The rest of the packet whose first key, already read, is `key`; leaves its map.
Variant ReadPacketMap(CborReader& reader, QString key);

} // namespace wire::detail
