/*
 * Compiles a format once into a list of pieces, then writes dates and times by walking that list.
 * The constructor either accepts the whole format or leaves pieces_ unset, which is what handles()
 * reports. Callers must ask handles() before write(), which reads pieces_ unchecked.
 */
#include "fixedwidthformat_p.h"

namespace datasnap::detail {

namespace {

// Takes 0 to 99 only; a larger value would give a character past '9'.
void twoDigits(QString& text, int value) {
    text += QLatin1Char(static_cast<char>('0' + value / 10));
    text += QLatin1Char(static_cast<char>('0' + value % 10));
}

} // namespace

FixedWidthFormat::FixedWidthFormat(const QString& format, QLatin1StringView fields)
    : format_(format) {
    // Built locally, so the early return below leaves pieces_ unset.
    QList<char> pieces;
    QString used;
    for (qsizetype at = 0; at < format.size();) {
        const QChar c = format.at(at);
        qsizetype run = 1;
        while (at + run < format.size() && format.at(at + run) == c) {
            ++run;
        }
        if (c.isLetterOrNumber() || c == QLatin1Char('\'')) {
            const bool width = run == 2 || (c == QLatin1Char('y') && run == 4);
            if (!width || !fields.contains(c) || used.contains(c)) {
                return;
            }
            used += c;
            pieces.append(c == QLatin1Char('y') && run == 2 ? 'Y' : c.toLatin1());
        } else {
            literals_ += format.mid(at, run);
            // One 0 per character, matching literals_ one for one: "dd/MM/yyyy" gives d, 0, M, 0,
            // y and the literals "//".
            pieces.append(QList<char>(run, 0));
        }
        at += run;
    }
    pieces_ = pieces;
}

bool FixedWidthFormat::handles(const QDate& date) const {
    return pieces_.has_value() && date.year() >= 1 && date.year() <= 9999;
}

void FixedWidthFormat::write(QString& text, const QDate& date, const QTime& time) const {
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    qsizetype literal = 0;
    for (const char piece : *pieces_) {
        switch (piece) {
        case 0:
            text += literals_.at(literal++);
            break;
        case 'd':
            twoDigits(text, day);
            break;
        case 'M':
            twoDigits(text, month);
            break;
        // Two halves keep the leading zeros: 2024 is 20 and 24, 987 is 09 and 87.
        case 'y':
            twoDigits(text, year / 100);
            twoDigits(text, year % 100);
            break;
        case 'Y':
            twoDigits(text, year % 100);
            break;
        case 'H':
            twoDigits(text, time.hour());
            break;
        case 'm':
            twoDigits(text, time.minute());
            break;
        case 's':
            twoDigits(text, time.second());
            break;
        }
    }
}

} // namespace datasnap::detail
