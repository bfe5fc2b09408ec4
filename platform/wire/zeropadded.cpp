/*
 * Left-pads non-empty codes with zeros; rightJustified never truncates longer ones.
 */
#include "wire/zeropadded.h"

namespace wire {

QString ZeroPadded(const QString& code, int width) {
    return code.isEmpty() ? code : code.rightJustified(width, QLatin1Char('0'));
}

} // namespace wire
