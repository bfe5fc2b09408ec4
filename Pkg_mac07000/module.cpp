// The module's exports: the host's entry IniProc, the package loader's Initialize,
// Finalize and unit table, and the package description.
#include "Cli_mac07000/unit.h"
#include "packages/packageinfo.h"

namespace {

// The platform's module-start unit and this unit have no sections of their own: Qt and
// the platform libraries start with the process.
const packages::PackageUnitEntry units[] = {
    {nullptr, nullptr},
    {nullptr, nullptr},
    {Cli_mac07000_Initialization, Cli_mac07000_Finalization},
};
const char* const unitNames[] = {"ModuleStart", "Pkg_mac07000", "Cli_mac07000"};
const packages::PackageInfoTable table = {3, units, unitNames};

const char* const requiredPackages[] = {"vcl", "datasnap", "_velmora"};

} // namespace

PKG_EXPORT_PACKAGE(table, unitNames, requiredPackages)

extern "C" {

PKG_EXPORT void IniProc() {
    CriaCanProgServ();
}
}
