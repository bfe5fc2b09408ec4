#pragma once
// Reads a take-off date-time as a desk writes it: its short date format, then a blank and
// its long time format, the time left out at exactly midnight. The formats are the ones
// the desk announced when it connected (Qt date-time format texts).
#include <QDateTime>
#include <QString>

namespace appserver {

struct DeskFormats {
    QString shortDate;
    QString longTime;
};

// An invalid QDateTime when the text fits neither form. A two-digit year is taken as
// 2000-2099, since the flights are all in this century.
QDateTime parseTakeOff(const QString& text, const DeskFormats& formats);

} // namespace appserver
