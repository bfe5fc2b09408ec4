/*
 * Breaks each message into inputs for three fuzz targets: the framed bytes, the bare payload and
 * the values it carries. Everything ends in write(), which names a file by its content, so running
 * again over the same folder adds only what is new.
 */
#include "corpuswriter.h"

#include "wire/cbor.h"
#include "wire/frame.h"

#include <QCryptographicHash>
#include <QFile>

void CorpusWriter::addMessage(const ds::Message& message) {
    const QByteArray payload = ds::EncodeMessage(message);
    write(QStringLiteral("frame"), ds::EncodeFrame(payload));
    write(QStringLiteral("message"), payload);
    // Only calls and results carry values; other messages are filed as frame and payload alone.
    if (const auto* call = std::get_if<ds::CallRequest>(&message)) {
        for (const ds::Variant& arg : call->args) {
            addValue(arg);
        }
    } else if (const auto* result = std::get_if<ds::CallResult>(&message)) {
        addValue(result->value);
        for (const ds::Variant& ref : result->refs) {
            addValue(ref);
        }
    }
}

// Files the array whole and then each element, to any depth.
void CorpusWriter::addValue(const ds::Variant& value) {
    write(QStringLiteral("value"), ds::EncodeValue(value));
    if (value.type() == ds::Variant::Type::Array) {
        for (const ds::Variant& element : value.arrayElements()) {
            addValue(element);
        }
    }
}

void CorpusWriter::write(const QString& target, const QByteArray& bytes) {
    root_.mkpath(target);
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    QFile file(root_.filePath(target + QLatin1Char('/') + name));
    // An existing name means the same bytes are already filed, so they are neither rewritten nor
    // counted.
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        ++written_;
    }
}
