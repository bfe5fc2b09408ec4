/*
 * Hashes a token's UTF-8 form into a 32-byte digest and compares two digests byte by byte.
 */
#include "accesstoken.h"

#include <QCryptographicHash>

namespace appserver {

QByteArray tokenDigest(const QString& token) {
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

bool sameDigest(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // A differing bit, once set, stays set, so the loop needs no early exit.
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

} // namespace appserver
