#pragma once
// The real client's opening of a connection to the server on 127.0.0.1:port, with the
// workstation's settings as they stand (access token, TLS authorities): "" when it was
// welcomed and one call was served, else the message the operator would read.
#include <QString>

QString openingFailure(quint16 port);
