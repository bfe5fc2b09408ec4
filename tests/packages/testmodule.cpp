// A module of two units, UnitA and UnitB, exported the way the loader expects.
#include "packages/packageinfo.h"
#include "recorder.h"

// Kept by UnitB; zeroed by its Init only, so a reload that did not run Init shows.
PKG_EXPORT extern int bumps asm("UnitB.bumps");
int bumps = 0;

PKG_EXPORT int Bump() asm("UnitB.Bump");
int Bump() {
    return ++bumps;
}

namespace {

void UnitAInit() {
    recorder::Step("UnitA.init");
}
void UnitAFInit() {
    recorder::Step("UnitA.finit");
}
void UnitBInit() {
    bumps = 0;
    recorder::Step("UnitB.init");
}
void UnitBFInit() {
    recorder::Step("UnitB.finit");
}

const packages::PackageUnitEntry units[] = {{UnitAInit, UnitAFInit}, {UnitBInit, UnitBFInit}};
const char* const unitNames[] = {"UnitA", "UnitB"};
const packages::PackageInfoTable table = {2, units, unitNames};
const char* const requiredPackages[] = {"vcl", "_velmora"};

} // namespace

PKG_EXPORT_PACKAGE(table, unitNames, requiredPackages)

extern "C" {

PKG_EXPORT void IniProc() {
    recorder::Step("IniProc");
}
}
