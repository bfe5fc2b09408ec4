#include "calls/methodarguments.h"

#include "wire/wire_error.h"

#include <QStringList>

namespace appserver::calls {

void requireCount(const QString& method, const QList<wire::Variant>& arguments,
                  const QList<int>& allowed) {
    QStringList counts;
    for (int count : allowed) {
        if (arguments.size() == count) {
            return;
        }
        counts.append(QString::number(count));
    }
    throw CallRefused(wire::ErrorClass::ArgumentCount,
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

QString stringArgument(const QString& method, const QList<wire::Variant>& arguments, int index) {
    const wire::Variant& value = arguments.at(index);
    if (value.type() != wire::Variant::Type::String) {
        refuseArgumentType(method, index,
                           QStringLiteral("esperava texto, recebeu %1")
                               .arg(wire::Variant::TypeName(value.type())));
    }
    return value.toString();
}

void refuseArgumentType(const QString& method, int index, const QString& detail) {
    throw CallRefused(
        wire::ErrorClass::ArgumentType,
        QStringLiteral("%1, argumento %2: %3.").arg(method).arg(index + 1).arg(detail));
}

} // namespace appserver::calls
