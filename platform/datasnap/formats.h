#pragma once
// The workstation's display formats for dates, times and numbers, and the text a field
// value shows with them. Current() starts from the system locale; the environment
// variables MAC_SHORT_DATE, MAC_LONG_TIME and MAC_DECIMAL_SEPARATOR override it, so a
// desk (or a test) can fix the formats whatever the machine's locale.
#include "datasnap/export.h"
#include "wire/variant.h"

#include <QChar>
#include <QLocale>
#include <QString>

namespace datasnap {

struct DS_EXPORT FormatSettings {
    QString shortDateFormat; // QDateTime format text, e.g. "dd/MM/yyyy"
    QString longTimeFormat;  // e.g. "HH:mm:ss"
    QChar decimalSeparator;

    static FormatSettings& Current();
    static FormatSettings FromSystemLocale();
    // A locale's formats; a machine with none of its own (the C locale) gets Brazil's, so
    // dates never show English month names.
    static FormatSettings FromLocale(const QLocale& locale);
};

// A date-time is the short date, a blank and the long time, the time left out when it is
// exactly midnight; a float has 15 significant digits and no grouping; null is "".
DS_EXPORT QString FormatValue(const wire::Variant& value,
                              const FormatSettings& settings = FormatSettings::Current());

} // namespace datasnap
