#include "modules/takeofftext.h"

#include <algorithm>
#include <array>
#include <utility>

namespace appserver::modules {

namespace {

using Piece = TakeOffReader::Piece;

struct Token {
    QLatin1StringView text;
    char field;
};

// Longest first, so "yyyy" is not read as two "yy".
constexpr std::array kTokens{
    Token{QLatin1StringView("yyyy"), 'y'}, Token{QLatin1StringView("yy"), 'Y'},
    Token{QLatin1StringView("dd"), 'd'},   Token{QLatin1StringView("MM"), 'M'},
    Token{QLatin1StringView("HH"), 'H'},   Token{QLatin1StringView("mm"), 'm'},
    Token{QLatin1StringView("ss"), 's'}};

int widthOf(char field) {
    return field == 'y' ? 4 : 2;
}

// Nothing when the format holds anything but the allowed fixed-width fields, each once,
// and plain punctuation: names, 12-hour clocks, variable widths and quoted text are Qt's.
TakeOffReader::Compiled compile(const QString& format, QLatin1StringView allowed) {
    QList<Piece> pieces;
    QString seen;
    for (qsizetype at = 0; at < format.size();) {
        const QStringView rest = QStringView(format).mid(at);
        const auto token = std::find_if(kTokens.begin(), kTokens.end(), [&](const Token& t) {
            return rest.startsWith(t.text) &&
                   (rest.size() == t.text.size() || rest[t.text.size()] != t.text.back());
        });
        if (token != kTokens.end()) {
            const QChar kind = QLatin1Char(token->field == 'Y' ? 'y' : token->field);
            if (!allowed.contains(kind) || seen.contains(kind)) {
                return std::nullopt;
            }
            seen += kind;
            pieces.append(Piece{token->field, {}});
            at += token->text.size();
            continue;
        }
        const QChar c = format[at];
        if (c.isLetterOrNumber() || c == QLatin1Char('\'')) {
            return std::nullopt;
        }
        pieces.append(Piece{0, c});
        ++at;
    }
    return pieces;
}

// Qt reads "yy" as 19yy.
QDate inThisCentury(const QDate& date, bool twoDigitYear) {
    return date.isValid() && twoDigitYear ? date.addYears(100) : date;
}

bool hasTwoDigitYear(const QString& format) {
    return !format.contains(QLatin1String("yyyy"));
}

// The smallest unit a long time format shows, in seconds; quoted text is literal.
int shownSeconds(const QString& longTime) {
    int shown = 24 * 3600;
    bool quoted = false;
    for (const QChar c : longTime) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('s') || c == QLatin1Char('z'))) {
            shown = 1;
        } else if (!quoted && c == QLatin1Char('m')) {
            shown = std::min(shown, 60);
        } else if (!quoted && (c == QLatin1Char('h') || c == QLatin1Char('H'))) {
            shown = std::min(shown, 3600);
        }
    }
    return shown;
}

QDateTime wallClock(const QDate& date, const QTime& time) {
    return QDateTime(date, time, Qt::UTC);
}

// Nothing unless the format compiled, the text is exactly its pieces with ASCII digits in
// every field, and the values make a real date and time.
std::optional<QDateTime> readCompiled(const TakeOffReader::Compiled& compiled,
                                      const QString& text) {
    if (!compiled) {
        return std::nullopt;
    }
    const QList<Piece>& pieces = *compiled;
    int day = 1, month = 1, year = 0, hour = 0, minute = 0, second = 0;
    bool twoDigitYear = false;
    qsizetype at = 0;
    for (const Piece& piece : pieces) {
        if (!piece.field) {
            if (at >= text.size() || text[at] != piece.literal) {
                return std::nullopt;
            }
            ++at;
            continue;
        }
        const int width = widthOf(piece.field);
        if (at + width > text.size()) {
            return std::nullopt;
        }
        int value = 0;
        for (int i = 0; i < width; ++i) {
            const char16_t digit = text[at + i].unicode();
            if (digit < u'0' || digit > u'9') {
                return std::nullopt;
            }
            value = value * 10 + (digit - u'0');
        }
        at += width;
        switch (piece.field) {
        case 'd':
            day = value;
            break;
        case 'M':
            month = value;
            break;
        case 'y':
            year = value;
            break;
        case 'Y':
            year = 1900 + value;
            twoDigitYear = true;
            break;
        case 'H':
            hour = value;
            break;
        case 'm':
            minute = value;
            break;
        default:
            second = value;
            break;
        }
    }
    // Qt validates the day in 19yy before the century is moved (29/02/00 is refused);
    // reading alike keeps every format's answer the same.
    const QDate date = inThisCentury(QDate(year, month, day), twoDigitYear);
    const QTime time(hour, minute, second);
    if (at != text.size() || !date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return wallClock(date, time);
}

} // namespace

TakeOffReader::TakeOffReader(DeskFormats formats)
    : formats_(std::move(formats)),
      fullFormat_(formats_.shortDate + QLatin1Char(' ') + formats_.longTime),
      date_(compile(formats_.shortDate, QLatin1StringView("dMy"))),
      full_(compile(fullFormat_, QLatin1StringView("dMyHms"))),
      shownSeconds_(shownSeconds(formats_.longTime)) {}

std::optional<TakeOffSpan> TakeOffReader::read(const QString& text) const {
    // Both compiled forms before Qt's parser: a text the full form takes is none Qt reads as
    // a date alone, and Qt failing on a date and time read as a date cost more than the query.
    if (const std::optional<QDateTime> midnight = readCompiled(date_, text)) {
        return TakeOffSpan{*midnight, *midnight};
    }
    if (const std::optional<QDateTime> shown = readCompiled(full_, text)) {
        return spanFrom(*shown);
    }
    if (const QDateTime midnight = readDate(text); midnight.isValid()) {
        return TakeOffSpan{midnight, midnight};
    }
    if (const QDateTime shown = readDateAndTime(text); shown.isValid()) {
        return spanFrom(shown);
    }
    return std::nullopt;
}

TakeOffSpan TakeOffReader::spanFrom(const QDateTime& shown) const {
    return {shown, shown.addSecs(shownSeconds_ - 1)};
}

QDateTime TakeOffReader::readDate(const QString& text) const {
    const QDate date = QDate::fromString(text, formats_.shortDate);
    if (!date.isValid()) {
        return {};
    }
    return wallClock(inThisCentury(date, hasTwoDigitYear(formats_.shortDate)), QTime(0, 0));
}

QDateTime TakeOffReader::readDateAndTime(const QString& text) const {
    // Qt reads a date and time as a local time, which a gap in the server's zone refuses;
    // read in UTC, the text keeps its wall clock.
    const QDateTime full =
        QDateTime::fromString(text + QStringLiteral(" UTC"), fullFormat_ + QStringLiteral(" t"));
    if (!full.isValid()) {
        return {};
    }
    return wallClock(inThisCentury(full.date(), hasTwoDigitYear(formats_.shortDate)), full.time());
}

} // namespace appserver::modules
