/*
 * Drives the client's own connection class through one opening and one fixed call, and turns each
 * outcome into text. An empty string means served, a "not served: " prefix means the server
 * answered but the method failed, and a bare message is that of a wire::Error thrown while
 * connecting or calling.
 */
#include "deskconnection.h"

#include "methodanswer.h"

#include "contract/canprogserv.h"
#include "datasnap/formats.h"
#include "wire/error.h"

void aimDesk(datasnap::TSocketConnection& connection, quint16 port) {
    // The formats the call's take-off text is written in, whatever the machine's locale.
    datasnap::FormatSettings::Current() = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss"),
                                           QLatin1Char(',')};
    connection.SetServerName(QString::fromLatin1(contract::ModuleName));
    connection.SetHost(QStringLiteral("127.0.0.1"));
    connection.SetPort(port);
}

QString servedCall(datasnap::TSocketConnection& connection) {
    try {
        connection.SetConnected(true);
        // These arguments name flight 1001 of the desk rows; 02/03/2026 is 2 March there, day
        // first as aimDesk() sets it.
        const MethodAnswer answer = answerOf(connection.AppServer().Call(
            QStringLiteral("GetSiglaComp"),
            {"0001", "C001", "0000000001", "1001", "01", "02/03/2026 06:15:00"}));
        return answer.succeeded() ? QString() : QStringLiteral("not served: ") + answer.message;
    } catch (const wire::Error& e) {
        return QString::fromUtf8(e.what());
    }
}

QString openingFailure(quint16 port) {
    datasnap::TSocketConnection connection;
    aimDesk(connection, port);
    return servedCall(connection);
}
