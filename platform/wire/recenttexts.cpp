#include "wire/recenttexts.h"

#include <algorithm>
#include <cstring>

namespace ds {

namespace {

// A list's texts are short: compared in place, a library call costs more than the bytes.
bool sameBytes(const char* a, const char* b, qsizetype size) {
    if (size > 16) {
        return std::memcmp(a, b, std::size_t(size)) == 0;
    }
    for (qsizetype i = 0; i < size; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

const QString* RecentTexts::find(qsizetype column, QByteArrayView bytes) const {
    if (column >= columns_.size()) {
        return nullptr;
    }
    const Column& recent = columns_.at(column);
    if (recent.misses >= kGiveUp) {
        return nullptr;
    }
    // From the slot after the last one found: a column that cycles through a few values
    // finds the next one there at once.
    qsizetype i = recent.found;
    for (qsizetype tried = 0; tried < recent.count; ++tried) {
        if (++i >= recent.count) {
            i = 0;
        }
        const QByteArray& kept = recent.kept[i].bytes;
        if (kept.size() == bytes.size() &&
            sameBytes(kept.constData(), bytes.data(), bytes.size())) {
            recent.found = i;
            recent.misses = 0;
            return &recent.kept[i].text;
        }
    }
    ++recent.misses;
    return nullptr;
}

void RecentTexts::keep(qsizetype column, QByteArrayView bytes, const QString& text) {
    if (column >= columns_.size()) {
        columns_.resize(column + 1);
    }
    Column& recent = columns_[column];
    if (recent.misses >= kGiveUp) {
        return;
    }
    Kept& slot = recent.kept[recent.next];
    // Into the slot's own buffer: once a column's slots are filled, keeping allocates no more.
    slot.bytes.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), slot.bytes.data());
    slot.text = text;
    recent.next = (recent.next + 1) % kKept;
    recent.count = std::min(recent.count + 1, kKept);
}

} // namespace ds
