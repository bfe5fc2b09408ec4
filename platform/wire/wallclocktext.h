#pragma once
// A wall clock as fixed-width digits, "yyyy-MM-dd?HH:mm:ss" with '?' the given separator,
// optionally followed by ".zzz": the form the wire's date-times travel in ('T', with
// milliseconds) and the form the server's tables keep them in (' ', without). Written and
// read by hand: Qt's format-driven conversions cost more per value than the rest of a
// packet's cell or a query's binding.
#include "wire/export.h"

#include <QDateTime>
#include <QLatin1StringView>
#include <QStringView>

#include <optional>

namespace wire {

struct WallClockLayout {
    char separator;
    bool milliseconds;

    constexpr qsizetype size() const { return milliseconds ? 23 : 19; }
};

// Writes size() characters into `text`; the year must be from 0 to 9999.
WIRE_EXPORT void WriteWallClock(char* text, const QDate& date, const QTime& time,
                                WallClockLayout layout);
// The wall clock in UTC, which no zone can shift or refuse; nothing unless the text is
// exactly in the layout with ASCII digits and a valid date and time.
WIRE_EXPORT std::optional<QDateTime> ReadWallClock(QStringView text, WallClockLayout layout);
// The same read from the bytes of an ASCII text where they stand, as a decoder finds them.
WIRE_EXPORT std::optional<QDateTime> ReadWallClock(QLatin1StringView text, WallClockLayout layout);

} // namespace wire
