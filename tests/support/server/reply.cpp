/*
 * Builds the scripted answers: each factory starts from a default Reply, whose kind is Result, and
 * fills in the fields its kind uses. Ok and Refusal wrap their arguments in a three-element array
 * and both go through Result, so a refusal travels as an ordinary result, not as an error answer.
 */
#include "reply.h"

namespace support {

wire::Variant OkResult(const wire::Variant& payload) {
    return wire::Variant::Array(0, {wire::Variant(0), wire::Variant(QString()), payload});
}

wire::Variant RefusalResult(const QString& message, qint64 status) {
    return wire::Variant::Array(0,
                                {wire::Variant(status), wire::Variant(message), wire::Variant()});
}

Reply Reply::Result(const wire::Variant& value, const QMap<int, wire::Variant>& refs) {
    Reply reply;
    reply.value = value;
    reply.refs = refs;
    return reply;
}

Reply Reply::Ok(const wire::Variant& payload, const QMap<int, wire::Variant>& refs) {
    return Result(OkResult(payload), refs);
}

// No refs are passed on, so a refused call's by-reference arguments go back as sent.
Reply Reply::Refusal(const QString& message, qint64 status) {
    return Result(RefusalResult(message, status));
}

Reply Reply::Failure(const QString& errorClass, const QString& message) {
    Reply reply;
    reply.kind = Kind::Error;
    reply.errorClass = errorClass;
    reply.message = message;
    return reply;
}

Reply Reply::Drop() {
    Reply reply;
    reply.kind = Kind::Drop;
    return reply;
}

Reply Reply::Silence() {
    Reply reply;
    reply.kind = Kind::Silence;
    return reply;
}

Reply Reply::Raw(const QByteArray& bytes) {
    Reply reply;
    reply.kind = Kind::Raw;
    reply.bytes = bytes;
    return reply;
}

} // namespace support
