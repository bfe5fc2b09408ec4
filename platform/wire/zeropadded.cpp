#include "wire/zeropadded.h"

namespace ds {

QString ZeroPadded(const QString& code, int width) {
    return code.isEmpty() ? code : code.rightJustified(width, QLatin1Char('0'));
}

} // namespace ds
