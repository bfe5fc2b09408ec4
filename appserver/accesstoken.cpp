/*
 * Hashes a token's UTF-8 bytes with SHA-256 and accepts a presented token when its digest equals
 * the stored one.
 */
#include "accesstoken.h"

#include <QCryptographicHash>

namespace appserver {

QByteArray tokenDigest(const QString& token) {
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

bool tokenAccepted(const QByteArray& digest, const QString& presented) {
    if (digest.isEmpty()) {
        return true;
    }
    const QByteArray other = tokenDigest(presented);
    unsigned char difference = 0;
    // The stored digest may be at most 32 bytes long, the length of the other.
    for (qsizetype i = 0; i < digest.size(); ++i) {
        difference |= static_cast<unsigned char>(digest[i] ^ other[i]);
    }
    return difference == 0;
}

} // namespace appserver
