#pragma once
// The socket connection as screens place it on their forms. With ThrowException false a
// failed connect does not end the running handler: the operator is told the server could
// not be reached, the connection stays closed, and the next remote call tries again.
#include "datasnap/socketconnection.h"

namespace velmora {

class TNetConnection : public datasnap::TSocketConnection {
public:
    TNetConnection(QObject* owner, const QString& name);

    void SetThrowException(bool value) { throwException_ = value; }

    void SetConnected(bool connected) override;

private:
    bool throwException_ = true;
};

} // namespace velmora
