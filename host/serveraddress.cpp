#include "host/serveraddress.h"

#include "host/error.h"

namespace host {

ServerAddress ParseServerAddress(const QString& text) {
    const qsizetype colon = text.lastIndexOf(':');
    QString hostName = text.left(colon);
    if (hostName.startsWith('[') && hostName.endsWith(']')) {
        hostName = hostName.mid(1, hostName.size() - 2);
    }
    bool isNumber = false;
    const int port = text.mid(colon + 1).toInt(&isNumber);
    if (colon < 0 || hostName.isEmpty() || !isNumber || port < 1 || port > 65535) {
        throw Error(QStringLiteral("Endereço do servidor de aplicação inválido: \"%1\" "
                                   "(use SERVIDOR:PORTA, por exemplo 127.0.0.1:47300)")
                        .arg(text));
    }
    return {hostName, port};
}

} // namespace host
