/*
 * Turns a failed connect into an error message when exceptions are switched off.
 */
#include "velmora/netconnection.h"

#include "velmora/services.h"

#include "portuguese/operatorerror.h"

namespace velmora {

TNetConnection::TNetConnection(QObject* owner, const QString& name)
    : datasnap::TSocketConnection(owner) {
    setObjectName(name);
}

void TNetConnection::SetConnected(bool connected) {
    try {
        datasnap::TSocketConnection::SetConnected(connected);
    } catch (const portuguese::OperatorError& e) {
        // A failed disconnect is rethrown whatever the setting; only an OperatorError from
        // connecting can end as a message.
        if (throwException_ || !connected) {
            throw;
        }
        MensErro(QString::fromUtf8(e.what()), false);
    }
}

} // namespace velmora
