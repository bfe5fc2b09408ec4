/*
 * Turns a server's reply into values that tests can compare directly. A reply message is narrowed
 * to its call result, whose array is checked and split into status, message and payload; the row
 * helpers then read the payload as a packet. Replies of another shape give defaults instead of
 * throwing.
 */
#include "methodanswer.h"

QList<wire::PacketRow> MethodAnswer::rows() const {
    return payload.type() == wire::Variant::Type::Packet ? payload.toPacket().rows
                                                         : QList<wire::PacketRow>{};
}

QStringList column(const MethodAnswer& answer, int index) {
    QStringList values;
    // An answer without a packet gives an empty list, but index must be within each row's values.
    for (const wire::PacketRow& row : answer.rows()) {
        values.append(row.values.at(index).toString());
    }
    return values;
}

QString classes(const MethodAnswer& answer) {
    QStringList rows;
    for (const wire::PacketRow& row : answer.rows()) {
        rows.append(QStringLiteral("%1:%2:%3")
                        .arg(row.values.at(0).toString())
                        .arg(row.values.at(1).toFloat())
                        .arg(row.values.at(2).toFloat()));
    }
    return rows.join(QLatin1Char(','));
}

MethodAnswer answerOf(const wire::Variant& result) {
    MethodAnswer answer;
    // Requires a zero-based array of exactly three parts, starting with an integer and a string.
    // Otherwise the default answer goes back with status -1, neither succeeded nor refused. The
    // payload's type is left unchecked.
    if (result.type() != wire::Variant::Type::Array || result.arrayLowBound() != 0 ||
        result.arrayElements().size() != 3 ||
        result.arrayElements()[0].type() != wire::Variant::Type::Integer ||
        result.arrayElements()[1].type() != wire::Variant::Type::String) {
        return answer;
    }
    const QList<wire::Variant>& parts = result.arrayElements();
    answer.wellFormed = true;
    answer.status = parts[0].toInt();
    answer.message = parts[1].toString();
    answer.payload = parts[2];
    return answer;
}

MethodAnswer answerOf(const std::optional<wire::Message>& message) {
    if (!message) {
        return {};
    }
    const auto* result = std::get_if<wire::CallResult>(&*message);
    return result ? answerOf(result->value) : MethodAnswer{};
}

QString errorClassOf(const std::optional<wire::Message>& message) {
    // No message and a message of another kind both end as a null pointer here.
    const auto* error = message ? std::get_if<wire::CallError>(&*message) : nullptr;
    return error ? error->errorClass : QString();
}

QString errorMessageOf(const std::optional<wire::Message>& message) {
    const auto* error = message ? std::get_if<wire::CallError>(&*message) : nullptr;
    return error ? error->message : QString();
}
