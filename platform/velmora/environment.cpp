#include "velmora/environment.h"

#include "datasnap/deskidentity.h"
#include "datasnap/socketconnection.h"

namespace velmora {

namespace {
Environment& current() {
    static Environment environment;
    return environment;
}
} // namespace

void SetEnvironment(const Environment& environment) {
    current() = environment;
    ds::SetAccessToken(environment.accessToken);
    ds::SetTlsCaFile(environment.tlsCaFile);
    ds::SetTlsClientCertificate(environment.tlsCertFile, environment.tlsKeyFile);
    ds::SetDeskBranch(environment.branchCode);
}

const Environment& CurrentEnvironment() {
    return current();
}

} // namespace velmora
