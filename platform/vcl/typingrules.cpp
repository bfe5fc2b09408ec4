/*
 * Judges each change to an edit's text, altering only its letter case.
 */
#include "vcl/typingrules.h"

namespace vcl {

QValidator::State TypingRules::validate(QString& input, int&) const {
    if (byCode) {
        return Acceptable;
    }
    if (upperCase) {
        input = input.toUpper();
    }
    // Comparing with the committed length lets an overlong text shrink: with maximum 5 and 8
    // committed, 7 passes and 9 does not.
    const bool tooLong =
        !masked && maxLength > 0 && input.size() > maxLength && input.size() > committedLength;
    return tooLong ? Invalid : Acceptable;
}

} // namespace vcl
