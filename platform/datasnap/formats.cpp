#include "datasnap/formats.h"

#include "fixedwidthformat_p.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace datasnap {

namespace {

// Qt's long time formats name the time zone ("t", "tttt"); the workstation's long time
// has none.
QString withoutZone(QString format) {
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    return format.replace(zone, QStringLiteral(" ")).trimmed();
}

void applyEnvironment(QString& setting, const char* variable) {
    if (qEnvironmentVariableIsSet(variable)) {
        setting = qEnvironmentVariable(variable);
    }
}

// The last format seen, per thread: the settings are one process-wide value that code
// may replace, so the compiled form is checked against the text it came from.
const detail::FixedWidthFormat& compiled(std::optional<detail::FixedWidthFormat>& cache,
                                         const QString& format, QLatin1StringView fields) {
    if (!cache || cache->format() != format) {
        cache.emplace(format, fields);
    }
    return *cache;
}

QString dateTimeText(const QDateTime& moment, const FormatSettings& settings) {
    thread_local std::optional<detail::FixedWidthFormat> dateFormat;
    thread_local std::optional<detail::FixedWidthFormat> timeFormat;
    const QDate date = moment.date();
    const QTime time = moment.time();
    const bool midnight = time == QTime(0, 0);
    const detail::FixedWidthFormat& dates =
        compiled(dateFormat, settings.shortDateFormat, QLatin1StringView("dMy"));
    const detail::FixedWidthFormat& times =
        compiled(timeFormat, settings.longTimeFormat, QLatin1StringView("Hms"));
    QString text;
    if (dates.handles(date)) {
        text.reserve(24);
        dates.write(text, date, time);
    } else {
        text = date.toString(settings.shortDateFormat);
    }
    if (midnight) {
        return text;
    }
    text += QLatin1Char(' ');
    if (times.handles()) {
        times.write(text, date, time);
    } else {
        text += time.toString(settings.longTimeFormat);
    }
    return text;
}

// Whole numbers below 10^15 show as integers in 15 significant digits; the general
// conversion costs several times more, and counts of passengers are whole. Negative zero
// keeps its sign through the general one.
std::optional<qint64> wholeNumber(double value) {
    const bool negativeZero = value == 0 && std::signbit(value);
    if (std::abs(value) < 1e15 && value == std::trunc(value) && !negativeZero) {
        return static_cast<qint64>(value);
    }
    return std::nullopt;
}

} // namespace

FormatSettings FormatSettings::FromSystemLocale() {
    return FromLocale(QLocale::system());
}

FormatSettings FormatSettings::FromLocale(const QLocale& given) {
    const QLocale locale =
        given.language() == QLocale::C ? QLocale(QLocale::Portuguese, QLocale::Brazil) : given;
    return FormatSettings{locale.dateFormat(QLocale::ShortFormat),
                          withoutZone(locale.timeFormat(QLocale::LongFormat)),
                          locale.decimalPoint().at(0)};
}

FormatSettings& FormatSettings::Current() {
    static FormatSettings current = [] {
        FormatSettings settings = FromSystemLocale();
        applyEnvironment(settings.shortDateFormat, "MAC_SHORT_DATE");
        applyEnvironment(settings.longTimeFormat, "MAC_LONG_TIME");
        QString separator;
        applyEnvironment(separator, "MAC_DECIMAL_SEPARATOR");
        if (separator.size() == 1) {
            settings.decimalSeparator = separator.at(0);
        }
        return settings;
    }();
    return current;
}

QString FormatValue(const wire::Variant& value, const FormatSettings& settings) {
    switch (value.type()) {
    case wire::Variant::Type::Float: {
        const double number = value.toFloat();
        if (const std::optional<qint64> whole = wholeNumber(number)) {
            return QString::number(*whole);
        }
        QString text = QString::number(number, 'g', 15);
        return text.replace(QLatin1Char('.'), settings.decimalSeparator);
    }
    case wire::Variant::Type::DateTime:
        return dateTimeText(value.toDateTime(), settings);
    case wire::Variant::Type::Bytes:
        return QString::fromLatin1(value.toBytes().toHex());
    default:
        return value.toString();
    }
}

} // namespace datasnap
