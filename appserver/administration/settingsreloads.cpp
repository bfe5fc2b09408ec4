#include "administration/settingsreloads.h"

#include "access/accesstoken.h"
#include "network/tlsconfig.h"

#include <QDateTime>
#include <QSslCertificate>

namespace appserver::administration {

using access::DeskList;
using access::readTokenFile;
using access::tokenDigest;
using network::loadTlsConfiguration;

void addSettingsReloads(Reloads& reloads, const ServerSettings& settings) {
    if (!settings.tokenFile.isEmpty()) {
        reloads.add(
            QStringLiteral("token de acesso (%1)").arg(settings.tokenFile),
            [path = settings.tokenFile, digest = settings.limits.access->sharedTokenDigest()] {
                digest.replace(tokenDigest(readTokenFile(path)));
                return QString();
            });
    }
    if (settings.limits.tls) {
        reloads.add(QStringLiteral("certificado e chave TLS (%1, %2)")
                        .arg(settings.tlsCertificateFile, settings.tlsKeyFile),
                    [certificate = settings.tlsCertificateFile, key = settings.tlsKeyFile,
                     clientCa = settings.tlsClientCaFile, tls = *settings.limits.tls] {
                        const QSslConfiguration loaded =
                            loadTlsConfiguration(certificate, key, clientCa);
                        tls.replace(loaded);
                        const QSslCertificate leaf = loaded.localCertificate();
                        return QStringLiteral("certificado de %1, válido até %2")
                            .arg(leaf.subjectDisplayName(),
                                 leaf.expiryDate().toUTC().toString(Qt::ISODate));
                    });
    }
    if (const std::shared_ptr<DeskList>& desks = settings.limits.access->desks()) {
        reloads.add(QStringLiteral("lista de estações (%1)").arg(desks->path()),
                    [desks] { return desks->reload(); });
    }
}

} // namespace appserver::administration
