#include "storage/storeddatetime.h"

#include "wire/wallclocktext.h"

namespace appserver::storage {

namespace {

// By hand (wallclocktext.h): this runs for every flight key bound to a query and every
// date-time read from one.
constexpr wire::WallClockLayout kStoredForm{' ', false};

} // namespace

QString toStored(const QDateTime& value) {
    if (!value.isValid()) {
        return {};
    }
    const QDate date = value.date();
    if (date.year() < 0 || date.year() > 9999) {
        return {};
    }
    char text[kStoredForm.size()];
    wire::WriteWallClock(text, date, value.time(), kStoredForm);
    return QString::fromLatin1(text, kStoredForm.size());
}

QDateTime fromStored(const QString& text) {
    return wire::ReadWallClock(text, kStoredForm).value_or(QDateTime());
}

} // namespace appserver::storage
