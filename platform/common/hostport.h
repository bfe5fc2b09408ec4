#pragma once
// "host:port" as both programs take it: the desk's server address, the server's listening
// address. An IPv6 host goes in brackets ("[::1]:47300"). What each accepts beyond the form
// (a port of 0, a host name rather than an address) is its own rule.
#include <QString>

#include <optional>

namespace common {

struct HostPort {
    QString host; // without the brackets
    int port = 0; // 0 to 65535
};

// Nothing when the text is no host:port.
std::optional<HostPort> parseHostPort(const QString& text);

} // namespace common
