#pragma once
// The operator's environment as the host application knows it: the branch the operator
// works in and where the application server runs. The host fills it at start-up; the
// services FiliProc, NomeFiliProc, WebURL and WebPort read it every time they are called,
// so a change takes effect at the next use. The branch, the access token and the TLS files
// are kept by the data layer alone (datasnap::DeskCredentials), which uses them for each
// connection it opens from then on; CurrentEnvironment() reads them back from there.
#include <QString>

namespace velmora {

struct Environment {
    QString branchCode;
    QString branchName;
    QString serverHost;
    int serverPort = 0;
    QString accessToken{}; // never shown or logged
    QString tlsCaFile{};   // PEM file of the authorities to trust; empty: plain TCP
    QString tlsCertFile{}; // the desk's own certificate (PEM) for TLS; empty: none
    QString tlsKeyFile{};  // its private key (PEM)
};

void SetEnvironment(const Environment& environment);
Environment CurrentEnvironment();

} // namespace velmora
