/*
 * Reads access tokens and reduces them to SHA-256 digests that can be compared. A token from a
 * file is trimmed, refused when empty and then held to the wire's length limit.
 */
#include "access/accesstoken.h"

#include "portuguese/operatorerror.h"
#include "wire/message.h"

#include <QCryptographicHash>
#include <QFile>

namespace appserver::access {

void checkTokenLength(const QString& token) {
    if (token.size() > wire::kMaxTokenLength) {
        throw portuguese::OperatorError(
            QStringLiteral("o token de acesso passa de %1 caracteres").arg(wire::kMaxTokenLength));
    }
}

QString readTokenFile(const QString& path) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        throw portuguese::OperatorError(QStringLiteral("arquivo de token ilegível: %1").arg(path));
    }
    const QString token = QString::fromUtf8(source.readAll()).trimmed();
    if (token.isEmpty()) {
        throw portuguese::OperatorError(QStringLiteral("arquivo de token vazio: %1").arg(path));
    }
    checkTokenLength(token);
    return token;
}

// Even an empty token gives 32 bytes, so an empty digest is free to stand for "no token".
QByteArray tokenDigest(const QString& token) {
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

bool sameDigest(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Differences gather by OR, and no later byte can clear them: 0x0F against 0x0B leaves 0x04,
    // so the result is false even if all other bytes match.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

} // namespace appserver::access
