/*
 * Builds the replies a script hands to the server, each factory setting only the fields its kind
 * uses. Ok and Refusal both go through Result, so a refusal travels as an ordinary answer, while
 * Failure becomes a call error.
 */
#include "reply.h"

namespace support {

ds::Variant OkResult(const ds::Variant& payload) {
    return ds::Variant::Array(0, {ds::Variant(0), ds::Variant(QString()), payload});
}

ds::Variant RefusalResult(const QString& message, qint64 status) {
    // The null payload keeps the array at three elements, the same shape as a success.
    return ds::Variant::Array(0, {ds::Variant(status), ds::Variant(message), ds::Variant()});
}

Reply Reply::Result(const ds::Variant& value, const QMap<int, ds::Variant>& refs) {
    // kind keeps its default, Result, so it is not set here.
    Reply reply;
    reply.value = value;
    reply.refs = refs;
    return reply;
}

Reply Reply::Ok(const ds::Variant& payload, const QMap<int, ds::Variant>& refs) {
    return Result(OkResult(payload), refs);
}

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
