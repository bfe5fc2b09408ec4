#pragma once
// Edit masks written "mask;save;blank", in Qt's terms. In the mask: L / l a letter
// (required / optional), A / a a letter or digit, C / c any character, 0 / 9 a digit, # a
// digit or sign, > upper case from there on, < lower case, <> no case conversion, \ makes
// the next character a literal, ! (trim blanks) is dropped as Qt has no such thing, and
// any other character is a literal. save: 0 keeps literals out of Text, anything else
// (the default) keeps them in. blank: what unfilled places show, '_' by default.
#include <QString>

#include <vector>

namespace vcl {

class EditMask {
public:
    static EditMask Parse(const QString& mask);

    // For QLineEdit::setInputMask, blank character included.
    QString QtMask() const;
    // Text from the edit's display text: the entered characters (literals only when
    // saved, unfilled places as blanks), without trailing blanks. Inner blanks stay.
    QString TextOf(const QString& displayText) const;

private:
    QString qtMask_;
    std::vector<bool> literal_; // per place of the display text
    bool saveLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
};

} // namespace vcl
