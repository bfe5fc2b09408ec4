#pragma once
// Runs one call on a connection's remote data module and turns the outcome into the
// answer for the desk: the result with the by-reference values, or an error whose class
// tells a refused call, a database failure and any other failure apart. Every call passes
// the one access check here: a branch its arguments name that the desk was not granted
// gets EAccessDenied before the method runs, so nothing is read or changed.
#include "access/deskaccess.h"
#include "calls/remotedatamodule.h"

#include "wire/message.h"

namespace appserver::calls {

// Never throws: every failure of the method becomes a CallError with the call's id.
wire::Message dispatchCall(RemoteDataModule& module, const wire::CallRequest& call,
                           const access::ProvenDesk& desk);

} // namespace appserver::calls
