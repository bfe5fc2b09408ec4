/*
 * Turns PEM files into the QSslConfiguration of the server's sockets, or throws with the file at
 * fault before any configuration exists. loadTlsConfiguration() reads the chain and the key, has
 * keyFitsCertificate() compare the two and checkValidity() judge the dates, and only then fills in
 * a copy of Qt's default configuration. requireClientCertificates() comes last, since it replaces
 * the peer verification mode set just before it. Nothing is kept between calls, so a failed call
 * leaves an earlier configuration as it was.
 */
#include "network/tlsconfig.h"

#include "logging/calllog.h"

#include "portuguese/operatorerror.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace appserver::network {

using logging::lcServer;

namespace {

// Replaces the default authorities instead of adding to them, so a certificate signed by one of
// the system's public authorities does not pass for a desk's.
void requireClientCertificates(QSslConfiguration& configuration, const QString& authorityFile) {
    // fromPath() reports no error: a missing file and a file without a PEM certificate both give
    // an empty list.
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(authorityFile);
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

// The quotes keep UTC as literal text in the format; the conversion before it makes that label
// true whatever zone the date came in.
QString shown(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("dd/MM/yyyy HH:mm 'UTC'"));
}

// Qt has no way to ask whether a private key belongs to a certificate; OpenSSL, which
// Qt's TLS stands on here, does. Both read from the same bytes Qt accepted.
bool keyFitsCertificate(const QSslCertificate& certificate, const QByteArray& keyPem) {
    const QByteArray der = certificate.toDer();
    // d2i_X509() moves the pointer it is given past what it has read, so it gets this separate one
    // and not the array's own.
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    const std::unique_ptr<X509, decltype(&X509_free)> x509(d2i_X509(nullptr, &bytes, der.size()),
                                                           &X509_free);
    // The BIO reads keyPem in place, without a copy, so the array must outlive it, as the caller's
    // reference does here.
    const std::unique_ptr<BIO, decltype(&BIO_free)> pem(
        BIO_new_mem_buf(keyPem.constData(), int(keyPem.size())), &BIO_free);
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        pem ? PEM_read_bio_PrivateKey(pem.get(), nullptr, nullptr, nullptr) : nullptr,
        &EVP_PKEY_free);
    // The null tests come first because either parse may have failed; such a pair counts as not
    // fitting.
    const bool fits = x509 && key && X509_check_private_key(x509.get(), key.get()) == 1;
    ERR_clear_error(); // what failed is told above; nothing is left for Qt's next call
    return fits;
}

void checkValidity(const QSslCertificate& certificate, const QString& certificateFile,
                   const QDateTime& now) {
    // Both bounds are inclusive: a certificate is accepted at the very second it starts and at the
    // very second it ends.
    if (now < certificate.effectiveDate()) {
        throw portuguese::OperatorError(
            QStringLiteral("certificado TLS ainda não válido (vale a partir de %1): %2")
                .arg(shown(certificate.effectiveDate()), certificateFile));
    }
    if (now > certificate.expiryDate()) {
        throw portuguese::OperatorError(QStringLiteral("certificado TLS vencido em %1: %2")
                                            .arg(shown(certificate.expiryDate()), certificateFile));
    }
    // Whole days, rounded down; the expiry check above keeps it from being negative. With 36 hours
    // left, 129600 / 86400 gives 1, told as one day; with 30 days and an hour it gives 30, which
    // is not below the limit, so nothing is logged.
    const qint64 daysLeft = now.secsTo(certificate.expiryDate()) / 86400;
    if (daysLeft < kTlsExpiryWarningDays) {
        qCWarning(lcServer).noquote()
            << QStringLiteral("o certificado TLS %1 vence em %2 (%3); renove-o")
                   .arg(certificateFile, shown(certificate.expiryDate()),
                        daysLeft == 0   ? QStringLiteral("em menos de um dia")
                        : daysLeft == 1 ? QStringLiteral("falta 1 dia")
                                        : QStringLiteral("faltam %1 dias").arg(daysLeft));
    }
}

} // namespace

QSslConfiguration loadTlsConfiguration(const QString& certificateFile, const QString& keyFile,
                                       const QString& clientAuthorityFile, const QDateTime& now) {
    // The server's own certificate must be the first in the file, with intermediates after it: the
    // key and date checks below look at the first one alone.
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
    // QSslKey has to be told the algorithm, so RSA is tried first and then EC; a key of another
    // kind, or one that needs a password, stays null and is refused.
    QSslKey key(pem, QSsl::Rsa);
    if (key.isNull()) {
        key = QSslKey(pem, QSsl::Ec);
    }
    if (key.isNull()) {
        throw portuguese::OperatorError(
            QStringLiteral("chave TLS ilegível (RSA ou EC em PEM, sem senha): %1").arg(keyFile));
    }
    // Every handshake would fail, and a desk learns nothing of why.
    if (!keyFitsCertificate(chain.first(), pem)) {
        throw portuguese::OperatorError(QStringLiteral("a chave TLS %1 não é a do certificado %2")
                                            .arg(keyFile, certificateFile));
    }
    checkValidity(chain.first(), certificateFile, now);
    if (file.permissions() & QFileDevice::ReadOther) {
        qCWarning(lcServer).noquote()
            << QStringLiteral("a chave TLS %1 pode ser lida por qualquer usuário desta máquina; "
                              "deixe-a só para o usuário do servidor (chmod 600)")
                   .arg(keyFile);
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // desks show none unless asked
    // Has to follow the VerifyNone above, which would otherwise undo the QueryPeer set in this
    // call.
    if (!clientAuthorityFile.isEmpty()) {
        requireClientCertificates(configuration, clientAuthorityFile);
    }
    return configuration;
}

} // namespace appserver::network
