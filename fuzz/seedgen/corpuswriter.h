#pragma once
// Files seed inputs into the corpus folders of the fuzz targets, one file per distinct
// input, named by its SHA-1 as libFuzzer names what it adds.
#include "wire/message.h"

#include <QByteArray>
#include <QDir>

class CorpusWriter {
public:
    explicit CorpusWriter(const QDir& root) : root_(root) {}

    // A message as it crosses the wire: its frame, its payload, and every value inside.
    void addMessage(const wire::Message& message);
    // Several frames back to back, as one read may bring them.
    void addStream(const QByteArray& frames) { write(QStringLiteral("frame"), frames); }
    int written() const { return written_; }

private:
    void write(const QString& target, const QByteArray& bytes);
    void addValue(const wire::Variant& value);

    QDir root_;
    int written_ = 0;
};
