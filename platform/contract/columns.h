#pragma once
// A packet's columns as the wire carries them: name, type and size in packet order. Every
// table that adds something per column (the server's source expression, the screen's title)
// pairs each entry with its column's enumerator, and IsInEnumOrder lets a static_assert
// prove it names every column once, in order; a column added to the contract stops the
// build until each such table has it.
#include "wire/datapacket.h"

#include <QList>

#include <array>
#include <cstddef>
#include <utility>

namespace contract {

struct Column {
    const char* name;
    wire::FieldType type;
    int size; // the string's length; 0 for the other types
};

template <std::size_t N> QList<wire::FieldDesc> FieldsOf(const std::array<Column, N>& columns) {
    QList<wire::FieldDesc> fields;
    fields.reserve(qsizetype(N));
    for (const Column& column : columns) {
        fields.append({QString::fromLatin1(column.name), column.type, column.size});
    }
    return fields;
}

// Whether `table` has one entry per enumerator of `Enum` (whose last is Count), in the
// enumerators' order; keyOf gives an entry's enumerator (by default its `first`).
template <typename Enum, typename Entry, std::size_t N, typename Key>
constexpr bool IsInEnumOrder(const std::array<Entry, N>& table, Key keyOf) {
    if (N != std::size_t(Enum::Count)) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (keyOf(table[i]) != Enum(i)) {
            return false;
        }
    }
    return true;
}

template <typename Enum, typename Entry, std::size_t N>
constexpr bool IsInEnumOrder(const std::array<Entry, N>& table) {
    return IsInEnumOrder<Enum>(table, [](const Entry& entry) { return entry.first; });
}

// Whether every column has a name: an array sized by its enum's Count with too few entries
// leaves the last ones empty.
template <std::size_t N> constexpr bool AllNamed(const std::array<Column, N>& columns) {
    for (const Column& column : columns) {
        if (column.name == nullptr || column.name[0] == 0) {
            return false;
        }
    }
    return true;
}

template <typename Enum, std::size_t N>
constexpr const Column& ColumnOf(const std::array<Column, N>& columns, Enum column) {
    static_assert(N == std::size_t(Enum::Count));
    return columns[std::size_t(column)];
}

} // namespace contract
