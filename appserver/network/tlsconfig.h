#pragma once
// The server's side of TLS: its certificate chain and private key, read from PEM files,
// as the configuration each desk's socket starts its encryption with. The key stays in
// memory only and never reaches a log or a message.
#include <QDateTime>
#include <QSslConfiguration>
#include <QString>

namespace appserver::network {

// A certificate that expires within this many days is warned about.
inline constexpr int kTlsExpiryWarningDays = 30;

// Reads and checks the pair, at start and on a reload alike. Raises portuguese::OperatorError
// naming the files (never their content) for a pair no desk could use: a file that cannot
// be read, a key that is not the certificate's, a certificate expired or not yet valid at
// `now`. Logs a warning for a certificate that expires within kTlsExpiryWarningDays and for
// a key file every user of the machine may read. The certificate's expiry is the
// configuration's localCertificate().expiryDate(). With clientAuthorityFile (a PEM file),
// the socket asks each desk for a client certificate and checks one it shows against those
// authorities alone; a desk without one may still prove itself by token.
QSslConfiguration loadTlsConfiguration(const QString& certificateFile, const QString& keyFile,
                                       const QString& clientAuthorityFile = {},
                                       const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace appserver::network
