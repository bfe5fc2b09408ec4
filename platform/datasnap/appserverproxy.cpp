/*
 * Sends a method name and arguments over the connection as one request, then unpacks the answer
 * into a return value or a RemoteError.
 */
#include "datasnap/appserverproxy.h"

#include "datasnap/socketconnection.h"
#include "wire/wire_error.h"

namespace ds {

Arg::Arg(const Variant& value) : value(value) {}
Arg::Arg(const QString& value) : value(value) {}
Arg::Arg(const char* utf8) : value(utf8) {}

Arg ByRef(QString& variable) {
    Arg arg(variable);
    // Keeps the variable's address, so it must outlive the Call.
    arg.ref = &variable;
    return arg;
}

Variant AppServerProxy::Call(const QString& method, const QList<Arg>& args) {
    CallRequest request;
    request.method = method;
    for (int i = 0; i < args.size(); ++i) {
        request.args.append(args[i].value);
        if (args[i].ref) {
            request.byRef.append(i);
        }
    }
    const auto answer = connection_.transact(request);
    if (const auto* error = std::get_if<CallError>(&answer)) {
        throw RemoteError(error->errorClass, error->message);
    }
    const auto& result = std::get<CallResult>(answer);
    // Reached only after an error answer has thrown, so a failed call leaves the caller's
    // variables untouched.
    for (int position : request.byRef) {
        *args[position].ref = result.refs.value(position).toString();
    }
    return result.value;
}

} // namespace ds
