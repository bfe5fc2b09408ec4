#pragma once
// The operator's environment as the host application knows it: the branch the operator
// works in and where the application server runs. The host fills it at start-up; the
// services FiliProc, NomeFiliProc, WebURL and WebPort read it every time they are called,
// so a change takes effect at the next use.
#include <QString>

namespace velmora {

struct Environment {
    QString branchCode;
    QString branchName;
    QString serverHost;
    int serverPort = 0;
};

void SetEnvironment(const Environment& environment);
const Environment& CurrentEnvironment();

} // namespace velmora
