/*
 * Looks texts up by scanning the catalog's lines and fills in their arguments.
 */
#include "velmora/messages.h"

namespace velmora {

TMessages::TMessages(QObject* owner, const QString& name) : QObject(owner) {
    setObjectName(name);
}

QString TMessages::Msg(const QString& key) const {
    for (const QString& line : Messages) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        // The first line with the key wins, and lines without a bar are passed over; "a|b|c" gives
        // "b|c" for key "a".
        if (bar >= 0 && QStringView(line).left(bar) == key) {
            return line.mid(bar + 1);
        }
    }
    return key;
}

QString TMessages::Format(const QString& key, const QStringList& arguments) const {
    const QString format = Msg(key);
    QString result;
    qsizetype next = 0;
    // One pass over the format means a "%s" inside an argument stays as it is. Placeholders beyond
    // the last argument stay too: "%s a %s" with only "1" gives "1 a %s".
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('%') && i + 1 < format.size() &&
            format[i + 1] == QLatin1Char('s') && next < arguments.size()) {
            result += arguments[next++];
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

} // namespace velmora
