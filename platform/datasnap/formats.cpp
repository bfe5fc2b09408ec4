#include "datasnap/formats.h"

#include <QLocale>
#include <QRegularExpression>

namespace ds {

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

QString FormatValue(const Variant& value, const FormatSettings& settings) {
    switch (value.type()) {
    case Variant::Type::Float: {
        QString text = QString::number(value.toFloat(), 'g', 15);
        return text.replace(QLatin1Char('.'), settings.decimalSeparator);
    }
    case Variant::Type::DateTime: {
        const QDateTime moment = value.toDateTime();
        const QString date = moment.date().toString(settings.shortDateFormat);
        if (moment.time() == QTime(0, 0)) {
            return date;
        }
        return date + QLatin1Char(' ') + moment.time().toString(settings.longTimeFormat);
    }
    case Variant::Type::Bytes:
        return QString::fromLatin1(value.toBytes().toHex());
    default:
        return value.toString();
    }
}

} // namespace ds
