#pragma once
// The real client's connection to the server on 127.0.0.1:port, with the workstation's
// settings as they stand (access token, TLS authorities). servedCall() opens it if it is
// closed and has one call served: "" when it was, else the message the operator would read.
#include "datasnap/socketconnection.h"

#include <QString>

void aimDesk(datasnap::TSocketConnection& connection, quint16 port);
QString servedCall(datasnap::TSocketConnection& connection);

// A new connection's opening and first call.
QString openingFailure(quint16 port);
