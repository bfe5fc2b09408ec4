#pragma once
// A date or time format of two-digit fields, four- or two-digit years and punctuation,
// written by hand (internal to the library): Qt's format interpreter cost more than the
// rest of a grid cell's read. Any other format (names, single-letter widths, 12-hour
// clocks, quoted text) is left to Qt: handles() is then false.
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace datasnap::detail {

class FixedWidthFormat {
public:
    // `fields` holds the field letters the format may use, each at most once: "dMy" for a
    // date, "Hms" for a time.
    FixedWidthFormat(const QString& format, QLatin1StringView fields);

    const QString& format() const { return format_; }
    bool handles() const { return pieces_.has_value(); }
    // Years of four digits only, as Qt writes them without a sign.
    bool handles(const QDate& date) const;
    // Appends the date's and time's text in this format.
    void write(QString& text, const QDate& date, const QTime& time) const;

private:
    QString format_;
    QString literals_;
    std::optional<QList<char>> pieces_; // a field letter, 'Y' for "yy", or 0 for a literal
};

} // namespace datasnap::detail
