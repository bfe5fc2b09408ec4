#pragma once
// What typing may do to an edit's text: upper-case it when asked, and not make it longer
// than the maximum length. Text written by code is let through whole, since the maximum
// limits typing only, and typing may still shorten such a text. A masked edit's mask
// bounds its length by itself.
#include <QValidator>

namespace vcl {

class TypingRules : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;

    int maxLength = 0; // 0: no limit
    bool upperCase = false;
    bool masked = false;
    bool byCode = false;     // the text is being written by code
    int committedLength = 0; // the text's length before the change being validated
};

} // namespace vcl
