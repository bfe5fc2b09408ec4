#pragma once
// The remote data module (contract/canprogserv.h) as the screen calls it: one function per
// method and argument list, each returning what the result check passed (the packet for
// the reading methods). Failures raise at the call.
#include "contract/canprogserv.h"
#include "wire/variant.h"

#include <QList>
#include <QString>

namespace datasnap {
struct Arg;
}

namespace velmora {
class TNetConnection;
}

namespace remote {

class CanProgServRemote {
public:
    explicit CanProgServRemote(velmora::TNetConnection& connection) : connection_(connection) {}

    wire::OleVariant GetProgServico(const QString& filial, const QString& sgCia,
                                    const QString& nrProg, const QString& flag);
    wire::OleVariant GetVooProgServ(const QString& filial, QString& cdCia, const QString& nrProg);
    wire::OleVariant GetVooProgServ();
    wire::OleVariant GetSiglaComp(const QString& filial, const QString& cdCia,
                                  const QString& nrProg, const QString& nrVoo,
                                  const QString& cdTrecho, const QString& dtDecolagem);
    wire::OleVariant GetSiglaComp();
    wire::OleVariant SetVooProgServ(const QString& filial, const QString& cdCia,
                                    const QString& nrProg);
    wire::OleVariant SetVooProgServ(const wire::OleVariant& delta);

private:
    wire::OleVariant call(contract::Method method, const QList<datasnap::Arg>& arguments);

    velmora::TNetConnection& connection_;
};

} // namespace remote
