#pragma once
// What the scripted application server does with one call, and the result arrays that the
// screen's result check reads ([status, message, payload]; docs/protocol.md).
#include "wire/variant.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace support {

// [0, "", payload]: success carrying a data packet (or null).
wire::Variant OkResult(const wire::Variant& payload = {});
// [status, message, null]: a refusal the operator is shown.
wire::Variant RefusalResult(const QString& message, qint64 status = 1);

struct Reply {
    enum class Kind { Result, Error, Drop, Silence, Raw };

    Kind kind = Kind::Result;
    wire::Variant value;
    QMap<int, wire::Variant> refs; // by-reference positions not given go back as sent
    QString errorClass;
    QString message;
    QByteArray bytes;

    static Reply Result(const wire::Variant& value, const QMap<int, wire::Variant>& refs = {});
    static Reply Ok(const wire::Variant& payload = {}, const QMap<int, wire::Variant>& refs = {});
    static Reply Refusal(const QString& message, qint64 status = 1);
    // An error answer to the call; the connection stays open.
    static Reply Failure(const QString& errorClass, const QString& message);
    // The connection is cut at once, no answer.
    static Reply Drop();
    // No answer at all; the connection stays open.
    static Reply Silence();
    // These bytes instead of an answer, then the connection is closed.
    static Reply Raw(const QByteArray& bytes);
};

} // namespace support
