/*
 * Converts between a date and time and fixed-position text, in both directions by character index.
 * Writing fills a caller's buffer and adds no terminator. Reading checks length and separators,
 * then digits, then the calendar, and builds the UTC moment from a millisecond count. Both text
 * encodings go through one template, so they accept the same layouts.
 */
#include "wire/wallclocktext.h"

namespace wire {

void WriteWallClock(char* text, const QDate& date, const QTime& time, WallClockLayout layout) {
    // Fills from the last digit backwards, which pads with zeros: 7 at width 2 becomes "07".
    // Digits beyond the width are dropped.
    const auto put = [text](int at, int number, int width) {
        for (int i = at + width - 1; i >= at; --i, number /= 10) {
            text[i] = char('0' + number % 10);
        }
    };
    // One conversion from the day number for all three parts.
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    put(0, year, 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    text[10] = layout.separator;
    put(11, time.hour(), 2);
    text[13] = ':';
    put(14, time.minute(), 2);
    text[16] = ':';
    put(17, time.second(), 2);
    if (layout.milliseconds) {
        text[19] = '.';
        put(20, time.msec(), 3);
    }
}

namespace {

constexpr qint64 kMsecsPerDay = 24 * 60 * 60 * 1000;

// Days from 1970-01-01 to a valid date of the proleptic Gregorian calendar, by the
// calendar's 400-year cycles: the moment is built from its count of milliseconds, without
// the date, time and zone objects' own conversions.
qint64 daysSinceEpoch(int year, int month, int day) {
    // Years are counted from March, so the leap day comes last; January 1970 belongs to year 1969.
    const qint64 y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted by 399 to round down instead.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    // With March as month 0, the formula gives the days before each month: 0 for March, 31 for
    // April.
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01, era 4 gives 584388 and the day of the era is 135080; their sum less 719468
    // is 0.
    return era * 146097 + dayOfEra - 719468;
}

char16_t unit(QChar c) {
    return c.unicode();
}

char16_t unit(QLatin1Char c) {
    return c.unicode();
}

template <class Text> std::optional<QDateTime> readWallClock(Text text, WallClockLayout layout) {
    const auto at = [&text](qsizetype i) { return unit(text[i]); };
    // The length is tested first, so the indexed reads after it stay inside the text.
    if (text.size() != layout.size() || at(4) != u'-' || at(7) != u'-' ||
        at(10) != char16_t(uchar(layout.separator)) || at(13) != u':' || at(16) != u':' ||
        (layout.milliseconds && at(19) != u'.')) {
        return std::nullopt;
    }
    // Cleared by any non-digit in any field, so the numbers read below mean nothing until it has
    // been checked.
    bool digitsOnly = true;
    const auto digits = [&](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = at(i);
            digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const int year = digits(0, 4);
    const int month = digits(5, 2);
    const int day = digits(8, 2);
    const int hour = digits(11, 2);
    const int minute = digits(14, 2);
    const int second = digits(17, 2);
    const int msec = layout.milliseconds ? digits(20, 3) : 0;
    if (!digitsOnly || !QDate::isValid(year, month, day) ||
        !QTime::isValid(hour, minute, second, msec)) {
        return std::nullopt;
    }
    const qint64 msecs = daysSinceEpoch(year, month, day) * kMsecsPerDay +
                         ((hour * 60 + minute) * 60 + second) * 1000 + msec;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

} // namespace

std::optional<QDateTime> ReadWallClock(QStringView text, WallClockLayout layout) {
    return readWallClock(text, layout);
}

std::optional<QDateTime> ReadWallClock(QLatin1StringView text, WallClockLayout layout) {
    return readWallClock(text, layout);
}

} // namespace wire
