/*
 * Translates a mask into Qt's input mask notation and turns an edit's display text back into the
 * text to store. Parse cuts off the save and blank fields, then builds qtMask_ and literal_ side
 * by side, with one literal_ entry for each place on display. TextOf depends on that match to tell
 * literals from entered characters.
 */
#include "vcl/editmask.h"

namespace vcl {

namespace {

// Characters with a meaning in Qt's masks, escaped where our notation has a literal.
const QString qtMetaCharacters = QStringLiteral("AaNnXx90Dd#HhBb<>!;\\");

// The digits trade places: our required 0 is Qt's 9, and our optional 9 is Qt's 0. A null result
// means the character is no placeholder.
QChar qtPlaceholder(QChar c) {
    switch (c.unicode()) {
    case 'L':
        return QLatin1Char('A');
    case 'l':
        return QLatin1Char('a');
    case 'A':
        return QLatin1Char('N');
    case 'a':
        return QLatin1Char('n');
    case 'C':
        return QLatin1Char('X');
    case 'c':
        return QLatin1Char('x');
    case '0':
        return QLatin1Char('9');
    case '9':
        return QLatin1Char('0');
    case '#':
        return QLatin1Char('#');
    default:
        return {};
    }
}

// Positions of the field separators, escaped ones left out.
std::vector<qsizetype> separators(const QString& mask) {
    std::vector<qsizetype> found;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (mask[i] == QLatin1Char('\\')) {
            ++i;
        } else if (mask[i] == QLatin1Char(';')) {
            found.push_back(i);
        }
    }
    return found;
}

} // namespace

EditMask EditMask::Parse(const QString& mask) {
    EditMask result;
    QString body = mask;
    const std::vector<qsizetype> fields = separators(mask);
    // The last two separators count, so an earlier one stays in the body. In "00/00;1;_" they
    // stand at 5 and 7, giving the body "00/00", save "1" and blank '_'.
    if (fields.size() >= 2) {
        const qsizetype save = fields[fields.size() - 2];
        const qsizetype blank = fields.back();
        body = mask.left(save);
        result.saveLiterals_ = mask.mid(save + 1, blank - save - 1) != QLatin1String("0");
        if (blank + 1 < mask.size()) {
            result.blank_ = mask[blank + 1];
        }
    } else if (fields.size() == 1) {
        body = mask.left(fields.front());
        result.saveLiterals_ = mask.mid(fields.front() + 1) != QLatin1String("0");
    }

    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        // Tested before the single signs, or "<>" would be read as lower case followed by upper
        // case. Case signs take no place on display, so literal_ gets no entry.
        if (c == QLatin1Char('<') && i + 1 < body.size() && body[i + 1] == QLatin1Char('>')) {
            result.qtMask_ += QLatin1Char('!');
            ++i;
        } else if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
            result.qtMask_ += c;
        } else if (c == QLatin1Char('!')) {
            continue;
        } else if (const QChar placeholder = qtPlaceholder(c); !placeholder.isNull()) {
            result.qtMask_ += placeholder;
            result.literal_.push_back(false);
        } else {
            // A backslash at the very end has nothing to escape and stands for itself.
            const QChar literal = c == QLatin1Char('\\') && i + 1 < body.size() ? body[++i] : c;
            if (qtMetaCharacters.contains(literal)) {
                result.qtMask_ += QLatin1Char('\\');
            }
            result.qtMask_ += literal;
            result.literal_.push_back(true);
        }
    }
    return result;
}

QString EditMask::QtMask() const {
    return qtMask_ + QLatin1Char(';') + blank_;
}

// With the mask "00/00" and blank '_', the display "12/__" gives "12/" when literals are saved and
// "12" when they are not.
QString EditMask::TextOf(const QString& displayText) const {
    QString text;
    const qsizetype places = std::min<qsizetype>(displayText.size(), literal_.size());
    for (qsizetype i = 0; i < places; ++i) {
        if (literal_[i]) {
            if (saveLiterals_) {
                text += displayText[i];
            }
        } else {
            text += displayText[i] == blank_ ? QLatin1Char(' ') : displayText[i];
        }
    }
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    return text;
}

} // namespace vcl
