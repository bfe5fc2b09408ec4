/*
 * Turns each screen request into one call by method name on the connection's application server
 * and passes the answer through a shared result check. Arguments travel as a positional list, so
 * their order has to match what the server's method expects. The connection is held by reference
 * and must outlive this object.
 */
#include "server/canprogserv_remote.h"

#include "velmora/netconnection.h"
#include "velmora/services.h"

namespace srv {

namespace {
// Every method returns through here, so a change to the two fixed arguments of the check affects
// all the calls at once.
ds::OleVariant checked(const ds::Variant& answer) {
    return velmora::CheckResultServ(ds::OleVariant(answer), true, 0);
}
} // namespace

ds::OleVariant CanProgServRemote::GetProgServico(const QString& filial, const QString& sgCia,
                                                 const QString& nrProg, const QString& flag) {
    return checked(connection_.AppServer().Call(QStringLiteral("GetProgServico"),
                                                {filial, sgCia, nrProg, flag}));
}

// cdCia is the one argument sent by reference, hence the non-const parameter: a caller has to pass
// a variable of its own, not a temporary.
ds::OleVariant CanProgServRemote::GetVooProgServ(const QString& filial, QString& cdCia,
                                                 const QString& nrProg) {
    return checked(connection_.AppServer().Call(QStringLiteral("GetVooProgServ"),
                                                {filial, ds::ByRef(cdCia), nrProg}));
}

// Sends the bare method name with no argument list, unlike the overload above.
ds::OleVariant CanProgServRemote::GetVooProgServ() {
    return checked(connection_.AppServer().Call(QStringLiteral("GetVooProgServ")));
}

ds::OleVariant CanProgServRemote::GetSiglaComp(const QString& filial, const QString& cdCia,
                                               const QString& nrProg, const QString& nrVoo,
                                               const QString& cdTrecho,
                                               const QString& dtDecolagem) {
    return checked(connection_.AppServer().Call(
        QStringLiteral("GetSiglaComp"), {filial, cdCia, nrProg, nrVoo, cdTrecho, dtDecolagem}));
}

ds::OleVariant CanProgServRemote::GetSiglaComp() {
    return checked(connection_.AppServer().Call(QStringLiteral("GetSiglaComp")));
}

ds::OleVariant CanProgServRemote::SetVooProgServ(const QString& filial, const QString& cdCia,
                                                 const QString& nrProg) {
    return checked(
        connection_.AppServer().Call(QStringLiteral("SetVooProgServ"), {filial, cdCia, nrProg}));
}

// Uses the same method name as the key overload; the call differs just in its arguments, one delta
// here against three strings there.
ds::OleVariant CanProgServRemote::SetVooProgServ(const ds::OleVariant& delta) {
    return checked(connection_.AppServer().Call(QStringLiteral("SetVooProgServ"), {delta}));
}

} // namespace srv
