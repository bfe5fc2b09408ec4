/*
 * Splits the operator's environment into two stores on writing and joins them again on reading, so
 * callers handle a single Environment value.
 */
#include "velmora/environment.h"

#include "datasnap/deskidentity.h"

namespace velmora {

namespace {
// What only this library reads; the rest is the data layer's.
Environment& current() {
    static Environment environment;
    return environment;
}
} // namespace

void SetEnvironment(const Environment& environment) {
    datasnap::SetDeskCredentials({environment.branchCode, environment.accessToken,
                                  environment.tlsCaFile, environment.tlsCertFile,
                                  environment.tlsKeyFile});
    // The branch code is left empty here and the token and TLS members keep their empty defaults,
    // so this copy never holds a second set of credentials.
    current() = {{}, environment.branchName, environment.serverHost, environment.serverPort};
}

Environment CurrentEnvironment() {
    const datasnap::DeskCredentials& desk = datasnap::CurrentDeskCredentials();
    Environment environment = current();
    environment.branchCode = desk.branch;
    environment.accessToken = desk.accessToken;
    environment.tlsCaFile = desk.tlsCaFile;
    environment.tlsCertFile = desk.tlsCertFile;
    environment.tlsKeyFile = desk.tlsKeyFile;
    return environment;
}

} // namespace velmora
