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

namespace ds {

class WIRE_EXPORT RecentTexts {
public:
    // How many texts each column keeps.
    static constexpr qsizetype kKept = 8;
    // A column whose last kGiveUp lookups all found nothing holds unique values, or more
    // than it keeps: it is neither looked up nor kept any more.
    static constexpr qsizetype kGiveUp = 2 * kKept;

    // The text kept for exactly these bytes in that column; null when there is none.
    const QString* find(qsizetype column, QByteArrayView bytes) const;
    // Keeps `text`, read from `bytes`, as the newest of its column, dropping the oldest.
    void keep(qsizetype column, QByteArrayView bytes, const QString& text);

private:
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
    QList<Column> columns_;
};

} // namespace ds
