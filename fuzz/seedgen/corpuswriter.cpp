/*
 * Turns each message into seed files: the frame, the bare payload, and every argument, result or
 * by-reference value it holds, each in its target's folder.
 */
#include "corpuswriter.h"

#include "wire/cbor.h"
#include "wire/frame.h"

#include <QCryptographicHash>
#include <QFile>

void CorpusWriter::addMessage(const wire::Message& message) {
    const QByteArray payload = wire::EncodeMessage(message);
    write(QStringLiteral("frame"), wire::EncodeFrame(payload));
    write(QStringLiteral("message"), payload);
    if (const auto* call = std::get_if<wire::CallRequest>(&message)) {
        for (const wire::Variant& arg : call->args) {
            addValue(arg);
        }
    } else if (const auto* result = std::get_if<wire::CallResult>(&message)) {
        addValue(result->value);
        for (const wire::Variant& ref : result->refs) {
            addValue(ref);
        }
    }
}

// Files the value and then, recursively, its elements: an array of three scalars gives up to four
// files.
void CorpusWriter::addValue(const wire::Variant& value) {
    write(QStringLiteral("value"), wire::EncodeValue(value));
    if (value.type() == wire::Variant::Type::Array) {
        for (const wire::Variant& element : value.arrayElements()) {
            addValue(element);
        }
    }
}

void CorpusWriter::write(const QString& target, const QByteArray& bytes) {
    root_.mkpath(target);
    // The name depends on the bytes alone, so a repeated input finds its file present and is
    // neither rewritten nor counted. The count therefore covers new files only.
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    QFile file(root_.filePath(target + QLatin1Char('/') + name));
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        ++written_;
    }
}
