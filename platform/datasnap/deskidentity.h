#pragma once
// Who this desk is, as every hello tells the server for its audit trail: the workstation's
// host name and operating-system user, found once, and the operator's branch, which the
// host sets at start-up. A value the protocol would refuse (empty, too long, holding a
// control character) is not sent.
#include "datasnap/export.h"

#include <QString>

namespace ds {

struct DeskIdentity {
    QString host;
    QString user;
    QString branch;
};

DS_EXPORT void SetDeskBranch(const QString& branch);
DS_EXPORT DeskIdentity CurrentDeskIdentity();

} // namespace ds
