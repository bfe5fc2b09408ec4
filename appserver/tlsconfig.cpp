/*
 * Builds the server's TLS configuration from PEM files and throws OperatorError at the first one
 * it cannot use. The certificate chain is loaded first, then the private key. Checking of client
 * certificates is switched on last, and only when an authority file is given.
 */
#include "tlsconfig.h"

#include "portuguese/operatorerror.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace appserver {

namespace {

void requireClientCertificates(QSslConfiguration& configuration, const QString& authorityFile) {
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(authorityFile);
    // fromPath gives an empty list both for a missing file and for one that holds no certificate,
    // so one check covers both.
    if (authorities.isEmpty()) {
        throw portuguese::OperatorError(
            QStringLiteral("autoridade dos certificados de estação ilegível: %1")
                .arg(authorityFile));
    }
    configuration.setCaCertificates(authorities);
    // Asked for, checked, but not required: the outcome is the access check's to judge
    // (deskaccess.h), so a desk with a token only is still served.
    configuration.setPeerVerifyMode(QSslSocket::QueryPeer);
}

} // namespace

QSslConfiguration loadTlsConfiguration(const QString& certificateFile, const QString& keyFile,
                                       const QString& clientAuthorityFile) {
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificateFile);
    if (chain.isEmpty()) {
        throw portuguese::OperatorError(
            QStringLiteral("certificado TLS ilegível: %1").arg(certificateFile));
    }
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly)) {
        throw portuguese::OperatorError(QStringLiteral("chave TLS ilegível: %1").arg(keyFile));
    }
    const QByteArray pem = file.readAll();
    // QSslKey has to be told the algorithm, so the same bytes are tried as RSA and then as EC; the
    // key is still null when neither fits.
    QSslKey key(pem, QSsl::Rsa);
    if (key.isNull()) {
        key = QSslKey(pem, QSsl::Ec);
    }
    if (key.isNull()) {
        throw portuguese::OperatorError(
            QStringLiteral("chave TLS ilegível (RSA ou EC em PEM, sem senha): %1").arg(keyFile));
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // desks show none unless asked
    if (!clientAuthorityFile.isEmpty()) {
        // Must follow the VerifyNone above, which it replaces with QueryPeer.
        requireClientCertificates(configuration, clientAuthorityFile);
    }
    return configuration;
}

} // namespace appserver
