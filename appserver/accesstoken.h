#pragma once
// The access token desks must show in their hello. The server keeps only its SHA-256
// digest, and compares digests in time independent of where they differ, so neither a log,
// a core dump nor the time of a refusal gives the token away.
#include <QByteArray>
#include <QString>

namespace appserver {

QByteArray tokenDigest(const QString& token);
// Raises portuguese::OperatorError for a token longer than a hello may carry.
void checkTokenLength(const QString& token);
// The token the file holds (surrounding blanks and the final newline are not part of it);
// raises portuguese::OperatorError naming the file when it cannot be read, is empty or
// holds too long a token. The token itself is never in a message.
QString readTokenFile(const QString& path);
// Whether the token presented has the digest; an empty digest requires nothing.
bool tokenAccepted(const QByteArray& digest, const QString& presented);

} // namespace appserver
