#include "storeddatetime.h"

#include <algorithm>
#include <iterator>

namespace appserver {

namespace {

// Digits at fixed places, -1 when one is not a digit. Read by hand because Qt's
// format-driven parser costs more per value than the query that fetched it.
int digits(const QString& text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (!text[i].isDigit() || text[i].unicode() > '9') {
            return -1;
        }
        value = value * 10 + (text[i].unicode() - '0');
    }
    return value;
}

bool separatorsAt(const QString& text) {
    return text[4] == u'-' && text[7] == u'-' && text[10] == u' ' && text[13] == u':' &&
           text[16] == u':';
}

} // namespace

QString toStored(const QDateTime& value) {
    if (!value.isValid()) {
        return {};
    }
    const QDate date = value.date();
    const QTime time = value.time();
    // By hand too, for the same reason: this runs for every flight key bound to a query.
    const int year = date.year();
    if (year < 0 || year > 9999) {
        return {};
    }
    char16_t text[19];
    const auto put = [&](qsizetype at, int number, int width) {
        for (qsizetype i = at + width - 1; i >= at; --i, number /= 10) {
            text[i] = char16_t(u'0' + number % 10);
        }
    };
    put(0, year, 4);
    text[4] = u'-';
    put(5, date.month(), 2);
    text[7] = u'-';
    put(8, date.day(), 2);
    text[10] = u' ';
    put(11, time.hour(), 2);
    text[13] = u':';
    put(14, time.minute(), 2);
    text[16] = u':';
    put(17, time.second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

QDateTime fromStored(const QString& text) {
    if (text.size() != 19 || !separatorsAt(text)) {
        return {};
    }
    const int parts[] = {digits(text, 0, 4),  digits(text, 5, 2),  digits(text, 8, 2),
                         digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2)};
    if (std::find(std::begin(parts), std::end(parts), -1) != std::end(parts)) {
        return {};
    }
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    return QDateTime(date, time, Qt::UTC);
}

} // namespace appserver
