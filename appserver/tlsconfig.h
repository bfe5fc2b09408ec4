#pragma once
// The server's side of TLS: its certificate chain and private key, read from PEM files,
// as the configuration each desk's socket starts its encryption with. The key stays in
// memory only and never reaches a log or a message.
#include <QSslConfiguration>
#include <QString>

namespace appserver {

// With clientAuthorityFile (a PEM file), the socket asks each desk for a client
// certificate and checks one it shows against those authorities alone; a desk without one
// may still prove itself by token. Raises portuguese::OperatorError naming the file (never
// its content) that cannot be used.
QSslConfiguration loadTlsConfiguration(const QString& certificateFile, const QString& keyFile,
                                       const QString& clientAuthorityFile = {});

} // namespace appserver
