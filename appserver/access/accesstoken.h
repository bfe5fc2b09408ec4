#pragma once
// Access tokens, the shared one and each desk's. The server keeps only their SHA-256
// digests, and compares digests in time independent of where they differ, so neither a
// log, a core dump nor the time of a refusal gives a token away.
#include <QByteArray>
#include <QString>

namespace appserver::access {

QByteArray tokenDigest(const QString& token);
// Equal digests; the time depends on their lengths only.
bool sameDigest(const QByteArray& a, const QByteArray& b);
// Raises portuguese::OperatorError for a token longer than a hello may carry.
void checkTokenLength(const QString& token);
// The token the file holds (surrounding blanks and the final newline are not part of it);
// raises portuguese::OperatorError naming the file when it cannot be read, is empty or
// holds too long a token. The token itself is never in a message.
QString readTokenFile(const QString& path);

} // namespace appserver::access
