/*
 * Converts between date-times and fixed-column text, one function for each direction. Both rely on
 * the same columns: the date in 0 to 9, the separator at 10, the time in 11 to 18 and, if the
 * layout asks for them, a dot and the milliseconds in 19 to 22.
 */
#include "wire/wallclocktext.h"

namespace ds {

void WriteWallClock(char* text, const QDate& date, const QTime& time, WallClockLayout layout) {
    const auto put = [text](int at, int number, int width) {
        // Fills from the right, so 7 at width 2 gives "07". No terminator is written after the
        // last column.
        for (int i = at + width - 1; i >= at; --i, number /= 10) {
            text[i] = char('0' + number % 10);
        }
    };
    put(0, date.year(), 4);
    text[4] = '-';
    put(5, date.month(), 2);
    text[7] = '-';
    put(8, date.day(), 2);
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

std::optional<QDateTime> ReadWallClock(QStringView text, WallClockLayout layout) {
    // The length is tested first, which keeps the fixed indexes after it inside the text.
    if (text.size() != layout.size() || text[4] != u'-' || text[7] != u'-' ||
        text[10] != QLatin1Char(layout.separator) || text[13] != u':' || text[16] != u':' ||
        (layout.milliseconds && text[19] != u'.')) {
        return std::nullopt;
    }
    bool digitsOnly = true;
    const auto digits = [&](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
            // A non-digit still enters the sum, but digitsOnly then stays false and the result is
            // dropped below.
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
    const QTime time(digits(11, 2), digits(14, 2), digits(17, 2),
                     layout.milliseconds ? digits(20, 3) : 0);
    if (!digitsOnly || !date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(date, time, Qt::UTC);
}

} // namespace ds
