#include "calls/methodarguments.h"

#include "wire/wire_error.h"

#include <QStringList>

namespace appserver::calls {

void requireCount(const QString& method, const QList<ds::Variant>& arguments,
                  const QList<int>& allowed) {
    QStringList counts;
    for (int count : allowed) {
        if (arguments.size() == count) {
            return;
        }
        counts.append(QString::number(count));
    }
    throw CallRefused(ds::ErrorClass::ArgumentCount,
                      QStringLiteral("%1 recebeu %2 argumentos; aceita %3.")
                          .arg(method)
                          .arg(arguments.size())
                          .arg(counts.join(QStringLiteral(" ou "))));
}

void requireByRef(const QString& method, const QList<int>& byRef, int allowed) {
    for (int position : byRef) {
        if (position != allowed) {
            refuseArgumentType(method, position,
                               QStringLiteral("não pode ser passado por referência"));
        }
    }
}

QString stringArgument(const QString& method, const QList<ds::Variant>& arguments, int index) {
    const ds::Variant& value = arguments.at(index);
    if (value.type() != ds::Variant::Type::String) {
        refuseArgumentType(
            method, index,
            QStringLiteral("esperava texto, recebeu %1").arg(ds::Variant::TypeName(value.type())));
    }
    return value.toString();
}

void refuseArgumentType(const QString& method, int index, const QString& detail) {
    throw CallRefused(
        ds::ErrorClass::ArgumentType,
        QStringLiteral("%1, argumento %2: %3.").arg(method).arg(index + 1).arg(detail));
}

} // namespace appserver::calls
