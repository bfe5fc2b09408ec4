#pragma once
// The parts of a method's result array, as tests read them.
#include "wire/datapacket.h"
#include "wire/message.h"

#include <QStringList>

#include <optional>

struct MethodAnswer {
    bool wellFormed = false;
    qint64 status = -1;
    QString message;
    wire::Variant payload;

    bool succeeded() const { return wellFormed && status == 0; }
    bool refused() const { return wellFormed && status == 1 && !message.isEmpty(); }
    // The payload's rows; empty when it is no packet.
    QList<wire::PacketRow> rows() const;
};

// One column's values as texts, row by row.
QStringList column(const MethodAnswer& answer, int index);
// "C:2:12,Y:5:140": class, stand-by and passengers of each row of a breakdown.
QString classes(const MethodAnswer& answer);

MethodAnswer answerOf(const wire::Variant& result);
// A result message's value; not well-formed for anything else.
MethodAnswer answerOf(const std::optional<wire::Message>& message);
// The class of an error message, "" for anything else.
QString errorClassOf(const std::optional<wire::Message>& message);
// Its text, "" for anything else.
QString errorMessageOf(const std::optional<wire::Message>& message);
