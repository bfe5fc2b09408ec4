/*
 * Turns a desk's take-off text into a date-time: the short date alone is tried first, then date
 * and long time.
 */
#include "takeofftext.h"

namespace appserver {

namespace {

// With dd/MM/yy, 08/01/27 is read as 1927 and moved to 2027; a yyyy year stands as read.
QDate inThisCentury(const QDate& date, const QString& format) {
    if (!date.isValid() || format.contains(QLatin1String("yyyy"))) {
        return date;
    }
    // Qt reads "yy" as 19yy.
    return date.addYears(100);
}

} // namespace

QDateTime parseTakeOff(const QString& text, const DeskFormats& formats) {
    const QDate dateOnly = QDate::fromString(text, formats.shortDate);
    if (dateOnly.isValid()) {
        return QDateTime(inThisCentury(dateOnly, formats.shortDate), QTime(0, 0));
    }
    const QDateTime full =
        QDateTime::fromString(text, formats.shortDate + QLatin1Char(' ') + formats.longTime);
    if (!full.isValid()) {
        return {};
    }
    return QDateTime(inThisCentury(full.date(), formats.shortDate), full.time());
}

} // namespace appserver
