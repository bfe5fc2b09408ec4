#pragma once
// The access token desks must show in their hello. The server keeps only its SHA-256
// digest, and compares digests in time independent of where they differ, so neither a log,
// a core dump nor the time of a refusal gives the token away.
#include <QByteArray>
#include <QString>

namespace appserver {

QByteArray tokenDigest(const QString& token);
// Whether the token presented has the digest; an empty digest requires nothing.
bool tokenAccepted(const QByteArray& digest, const QString& presented);

} // namespace appserver
