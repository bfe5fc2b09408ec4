#include "methodanswer.h"

QList<ds::PacketRow> MethodAnswer::rows() const {
    return payload.type() == ds::Variant::Type::Packet ? payload.toPacket().rows
                                                       : QList<ds::PacketRow>{};
}

QStringList column(const MethodAnswer& answer, int index) {
    QStringList values;
    for (const ds::PacketRow& row : answer.rows()) {
        values.append(row.values.at(index).toString());
    }
    return values;
}

QString classes(const MethodAnswer& answer) {
    QStringList rows;
    for (const ds::PacketRow& row : answer.rows()) {
        rows.append(QStringLiteral("%1:%2:%3")
                        .arg(row.values.at(0).toString())
                        .arg(row.values.at(1).toFloat())
                        .arg(row.values.at(2).toFloat()));
    }
    return rows.join(QLatin1Char(','));
}

MethodAnswer answerOf(const ds::Variant& result) {
    MethodAnswer answer;
    if (result.type() != ds::Variant::Type::Array || result.arrayLowBound() != 0 ||
        result.arrayElements().size() != 3 ||
        result.arrayElements()[0].type() != ds::Variant::Type::Integer ||
        result.arrayElements()[1].type() != ds::Variant::Type::String) {
        return answer;
    }
    const QList<ds::Variant>& parts = result.arrayElements();
    answer.wellFormed = true;
    answer.status = parts[0].toInt();
    answer.message = parts[1].toString();
    answer.payload = parts[2];
    return answer;
}

MethodAnswer answerOf(const std::optional<ds::Message>& message) {
    if (!message) {
        return {};
    }
    const auto* result = std::get_if<ds::CallResult>(&*message);
    return result ? answerOf(result->value) : MethodAnswer{};
}

QString errorClassOf(const std::optional<ds::Message>& message) {
    const auto* error = message ? std::get_if<ds::CallError>(&*message) : nullptr;
    return error ? error->errorClass : QString();
}

QString errorMessageOf(const std::optional<ds::Message>& message) {
    const auto* error = message ? std::get_if<ds::CallError>(&*message) : nullptr;
    return error ? error->message : QString();
}
