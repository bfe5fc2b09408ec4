#pragma once
// The remote data module (contract/canprogserv.h) as the screen calls it: one function per
// method and argument list, each returning what the result check passed (the packet for
// the reading methods). Failures raise at the call.
#include "contract/canprogserv.h"
#include "wire/variant.h"

#include <QList>
#include <QString>

namespace ds {
struct Arg;
}

namespace velmora {
class TNetConnection;
}

namespace remote {

class CanProgServRemote {
public:
    explicit CanProgServRemote(velmora::TNetConnection& connection) : connection_(connection) {}

    ds::OleVariant GetProgServico(const QString& filial, const QString& sgCia,
                                  const QString& nrProg, const QString& flag);
    ds::OleVariant GetVooProgServ(const QString& filial, QString& cdCia, const QString& nrProg);
    ds::OleVariant GetVooProgServ();
    ds::OleVariant GetSiglaComp(const QString& filial, const QString& cdCia, const QString& nrProg,
                                const QString& nrVoo, const QString& cdTrecho,
                                const QString& dtDecolagem);
    ds::OleVariant GetSiglaComp();
    ds::OleVariant SetVooProgServ(const QString& filial, const QString& cdCia,
                                  const QString& nrProg);
    ds::OleVariant SetVooProgServ(const ds::OleVariant& delta);

private:
    ds::OleVariant call(contract::Method method, const QList<ds::Arg>& arguments);

    velmora::TNetConnection& connection_;
};

} // namespace remote
