#pragma once
// A form's message catalog: one entry per line, "key|text". The key is everything before
// the first "|" (case-sensitive), the text everything after it, further bars included.
// Msg of a key the catalog does not hold returns the key itself, so a missing entry is
// visible to the operator instead of an empty message.
#include <QObject>
#include <QStringList>

namespace velmora {

class TMessages : public QObject {
public:
    TMessages(QObject* owner, const QString& name);

    QStringList Messages;

    QString Msg(const QString& key) const;
    // Msg(key) with each "%s" replaced, in order, by the next argument.
    QString Format(const QString& key, const QStringList& arguments) const;
};

} // namespace velmora
