/*
 * Turns the server setting's text into a host and a port, or raises an error that shows the
 * expected form.
 */
#include "host/serveraddress.h"

#include "host/error.h"

#include "common/hostport.h"
#include "contract/canprogserv.h"

namespace host {

ServerAddress parseServerAddress(const QString& text) {
    const std::optional<common::HostPort> parsed = common::parseHostPort(text);
    // Port 0 may parse as a number but names no server to connect to.
    if (!parsed || parsed->port < 1) {
        throw Error(QStringLiteral("Endereço do servidor de aplicação inválido: \"%1\" "
                                   "(use SERVIDOR:PORTA, por exemplo 127.0.0.1:%2)")
                        .arg(text, QString::number(contract::DefaultPort)));
    }
    return {parsed->host, parsed->port};
}

} // namespace host
