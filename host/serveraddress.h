#pragma once
// "host:port" as written in settings; an IPv6 host goes in brackets ("[::1]:47300").
#include <QString>

namespace host {

struct ServerAddress {
    QString host;
    int port = 0;
};

// Raises host::Error naming the text when it is no host:port with a port of 1 to 65535.
ServerAddress parseServerAddress(const QString& text);

} // namespace host
