#pragma once
// Who this desk is and how it proves it, for every connection opened from now on: the
// data layer's one record of it, which the host fills at start-up (velmora::SetEnvironment).
// The hello tells the server the workstation's host name and operating-system user, found
// once, and the operator's branch, for its audit trail; a value the protocol would refuse
// (empty, too long, holding a control character) is not sent.
#include "datasnap/export.h"

#include <QString>

namespace datasnap {

struct DeskCredentials {
    QString branch{};      // the operator's branch
    QString accessToken{}; // sent in every hello; empty sends none. In memory only, never logged
    // The certificate authorities (a PEM file) the desk trusts for its server: when set,
    // connections use TLS and accept only a server certificate signed by one of them, for
    // the host name connected to; empty keeps plain TCP.
    QString tlsCaFile{};
    // The desk's own certificate and its private key (PEM files, the key RSA or EC and not
    // encrypted), shown to a TLS server that asks for one: where the server trusts its
    // authority, the certificate proves which desk this is. None shows none.
    QString tlsCertFile{};
    QString tlsKeyFile{};
};

DS_EXPORT void SetDeskCredentials(const DeskCredentials& credentials);
DS_EXPORT const DeskCredentials& CurrentDeskCredentials();

struct DeskIdentity {
    QString host;
    QString user;
    QString branch;
};

DS_EXPORT DeskIdentity CurrentDeskIdentity();

} // namespace datasnap
