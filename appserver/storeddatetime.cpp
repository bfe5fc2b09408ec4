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
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                             time.hour(), time.minute(), time.second());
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
    return QDateTime(date, time);
}

} // namespace appserver
