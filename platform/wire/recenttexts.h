#pragma once
// The last few texts read for each column of a table, with the bytes each was read from.
// A list's columns repeat: the company, the branch and the programme on every row, a
// handful of destinations. A reader that finds a cell's bytes here takes the string kept
// for them, a shared copy that costs no allocation, instead of converting them again.
#include "wire/export.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <cstring>

namespace wire {

class WIRE_EXPORT RecentTexts {
public:
    // How many texts each column keeps.
    static constexpr qsizetype kKept = 8;
    // A column whose last kGiveUp lookups all found nothing holds unique values, or more
    // than it keeps: it is neither looked up nor kept any more.
    static constexpr qsizetype kGiveUp = 2 * kKept;

    // The text kept for exactly these bytes in that column; null when there is none. The
    // slot after the last one found is tried here, inline: a column that repeats one value
    // or cycles through a few finds it there, once per cell of a long list.
    const QString* find(qsizetype column, QByteArrayView bytes) const {
        if (column < columns_.size()) {
            const Column& recent = columns_.at(column);
            const qsizetype next = recent.found + 1 < recent.count ? recent.found + 1 : 0;
            if (recent.misses < kGiveUp && recent.count > 0 &&
                sameBytes(recent.kept[next].bytes, bytes)) {
                recent.found = next;
                recent.misses = 0;
                return &recent.kept[next].text;
            }
        }
        return findElsewhere(column, bytes);
    }
    // Keeps `text`, read from `bytes`, as the newest of its column, dropping the oldest.
    void keep(qsizetype column, QByteArrayView bytes, const QString& text);

private:
    // Short texts compared in place: a library call would cost more than their bytes.
    static bool sameBytes(const QByteArray& kept, QByteArrayView bytes) {
        if (kept.size() != bytes.size()) {
            return false;
        }
        if (bytes.size() > 16) {
            return std::memcmp(kept.constData(), bytes.data(), std::size_t(bytes.size())) == 0;
        }
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (kept.at(i) != bytes.at(i)) {
                return false;
            }
        }
        return true;
    }
    // The rest of find(): the other slots of the column, and the count of misses.
    const QString* findElsewhere(qsizetype column, QByteArrayView bytes) const;

    struct Kept {
        QByteArray bytes;
        QString text;
    };
    struct Column {
        std::array<Kept, kKept> kept{};
        qsizetype next = 0;
        qsizetype count = 0;
        mutable qsizetype found = -1; // the slot of the last text found
        mutable qsizetype misses = 0; // lookups in a row that found nothing
    };
    static constexpr qsizetype kColumnsAhead = 16;
    QList<Column> columns_;
};

} // namespace wire
