#pragma once
// The late-bound handle to the remote data module of an open connection: a method is
// invoked by its name with positional arguments and its return value comes back as one
// variant. String variables can be passed by reference; they receive the value the server
// left in them, and only when the whole call succeeded.
#include "datasnap/export.h"
#include "wire/variant.h"

#include <QList>
#include <QString>

namespace datasnap {

class TSocketConnection;

struct DS_EXPORT Arg {
    wire::Variant value;
    QString* ref = nullptr; // the caller's variable for a by-reference argument

    Arg(const wire::Variant& value);
    Arg(const QString& value);
    Arg(const char* utf8);
};

DS_EXPORT Arg ByRef(QString& variable);

class DS_EXPORT AppServerProxy {
public:
    explicit AppServerProxy(TSocketConnection& connection) : connection_(connection) {}

    // Opens the connection first when it is closed. wire::RemoteError for an error answer
    // (class and message as the server sent them); wire::Error for any failure to get an
    // answer, after which the connection is closed.
    wire::Variant Call(const QString& method, const QList<Arg>& args = {});

private:
    TSocketConnection& connection_;
};

} // namespace datasnap
