/*
 * Turns a method name and positional arguments into one request, then either throws the server's
 * error or returns the result after filling the caller's by-reference strings.
 */
#include "datasnap/appserverproxy.h"

#include "datasnap/socketconnection.h"
#include "wire/wire_error.h"

namespace datasnap {

Arg::Arg(const wire::Variant& value) : value(value) {}
Arg::Arg(const QString& value) : value(value) {}
Arg::Arg(const char* utf8) : value(utf8) {}

Arg ByRef(QString& variable) {
    // Keeps the variable's address, so the variable must outlive the call.
    Arg arg(variable);
    arg.ref = &variable;
    return arg;
}

wire::Variant AppServerProxy::Call(const QString& method, const QList<Arg>& args) {
    wire::CallRequest request;
    request.method = method;
    for (int i = 0; i < args.size(); ++i) {
        request.args.append(args[i].value);
        if (args[i].ref) {
            request.byRef.append(i);
        }
    }
    const auto answer = connection_.transact(request);
    if (const auto* error = std::get_if<wire::CallError>(&answer)) {
        throw wire::RemoteError(error->errorClass, error->message);
    }
    const auto& result = std::get<wire::CallResult>(answer);
    // Reached only on success. For arguments (a, ByRef(b)) the list is [1], and the value returned
    // for position 1 goes into b.
    for (int position : request.byRef) {
        *args[position].ref = result.refs.value(position).toString();
    }
    return result.value;
}

} // namespace datasnap
