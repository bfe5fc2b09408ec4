#include "wire/recenttexts.h"

#include <algorithm>

namespace wire {

const QString* RecentTexts::findElsewhere(qsizetype column, QByteArrayView bytes) const {
    if (column >= columns_.size()) {
        return nullptr;
    }
    const Column& recent = columns_.at(column);
    if (recent.misses >= kGiveUp) {
        return nullptr;
    }
    // The slots after the one find() tried, in turn.
    qsizetype i = recent.found + 1 < recent.count ? recent.found + 1 : 0;
    for (qsizetype tried = 1; tried < recent.count; ++tried) {
        if (++i >= recent.count) {
            i = 0;
        }
        if (sameBytes(recent.kept[i].bytes, bytes)) {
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
        // A packet's columns in one allocation, as many as a list has.
        if (columns_.capacity() == 0) {
            columns_.reserve(kColumnsAhead);
        }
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

} // namespace wire
