/*
 * Turns each typed function into one named call on the connection's application server. The
 * function packs its arguments into a list, call() looks up the method's contract name and invokes
 * it, and checked() passes the answer through the result check before it is returned. Overloads
 * share one method name and differ only in the arguments they send. The connection is held by
 * reference, so it must outlive this object.
 */
#include "Cli_mac07000/remote/canprogserv_remote.h"

#include "contract/canprogserv.h"
#include "datasnap/appserverproxy.h"
#include "velmora/netconnection.h"
#include "velmora/services.h"

namespace remote {

namespace {

using contract::Method;

wire::OleVariant checked(const wire::Variant& answer) {
    return velmora::CheckResultServ(wire::OleVariant(answer), true, 0);
}

// Each call below passes its arguments in the order and number the contract gives.
static_assert(contract::Takes(Method::GetProgServico, 4));
// The argument lists further down are not themselves compared with the contract at compile time;
// these assertions stop the build when the contract's counts change, and the lists must then be
// edited with them.
static_assert(contract::Takes(Method::GetVooProgServ, 3) &&
              contract::Takes(Method::GetVooProgServ, 0));
// Counted from zero, position 1 is cdCia in {filial, cdCia, nrProg}, the argument GetVooProgServ
// wraps in ByRef.
static_assert(contract::ShapeOf(Method::GetVooProgServ).byRefPosition == 1);
static_assert(contract::Takes(Method::GetSiglaComp, 6) && contract::Takes(Method::GetSiglaComp, 0));
static_assert(contract::Takes(Method::SetVooProgServ, 3) &&
              contract::Takes(Method::SetVooProgServ, 1));

} // namespace

wire::OleVariant CanProgServRemote::call(Method method, const QList<datasnap::Arg>& arguments) {
    return checked(connection_.AppServer().Call(contract::NameOf(method), arguments));
}

wire::OleVariant CanProgServRemote::GetProgServico(const QString& filial, const QString& sgCia,
                                                   const QString& nrProg, const QString& flag) {
    return call(Method::GetProgServico, {filial, sgCia, nrProg, flag});
}

// cdCia travels by reference, so the caller's string may hold another value after the call.
wire::OleVariant CanProgServRemote::GetVooProgServ(const QString& filial, QString& cdCia,
                                                   const QString& nrProg) {
    return call(Method::GetVooProgServ, {filial, datasnap::ByRef(cdCia), nrProg});
}

wire::OleVariant CanProgServRemote::GetVooProgServ() {
    return call(Method::GetVooProgServ, {});
}

wire::OleVariant CanProgServRemote::GetSiglaComp(const QString& filial, const QString& cdCia,
                                                 const QString& nrProg, const QString& nrVoo,
                                                 const QString& cdTrecho,
                                                 const QString& dtDecolagem) {
    return call(Method::GetSiglaComp, {filial, cdCia, nrProg, nrVoo, cdTrecho, dtDecolagem});
}

wire::OleVariant CanProgServRemote::GetSiglaComp() {
    return call(Method::GetSiglaComp, {});
}

wire::OleVariant CanProgServRemote::SetVooProgServ(const QString& filial, const QString& cdCia,
                                                   const QString& nrProg) {
    return call(Method::SetVooProgServ, {filial, cdCia, nrProg});
}

wire::OleVariant CanProgServRemote::SetVooProgServ(const wire::OleVariant& delta) {
    return call(Method::SetVooProgServ, {delta});
}

} // namespace remote
