/*
 * Registers a reload action for the access token file and another for the TLS certificate and key,
 * when the settings use them; each reads its files again and replaces the value in use.
 */
#include "settingsreloads.h"

#include "accesstoken.h"
#include "tlsconfig.h"

namespace appserver {

void addSettingsReloads(Reloads& reloads, const ServerSettings& settings) {
    if (!settings.tokenFile.isEmpty()) {
        // Path and digest are captured by copy, so the action does not need `settings` to outlive
        // this call.
        reloads.add(QStringLiteral("token de acesso (%1)").arg(settings.tokenFile),
                    [path = settings.tokenFile, digest = settings.limits.accessTokenDigest] {
                        digest.replace(tokenDigest(readTokenFile(path)));
                    });
    }
    if (settings.limits.tls) {
        reloads.add(
            QStringLiteral("certificado e chave TLS (%1, %2)")
                .arg(settings.tlsCertificateFile, settings.tlsKeyFile),
            [certificate = settings.tlsCertificateFile, key = settings.tlsKeyFile,
             tls = *settings.limits.tls] { tls.replace(loadTlsConfiguration(certificate, key)); });
    }
}

} // namespace appserver
