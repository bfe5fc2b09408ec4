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

const pkg::PackageUnitEntry units[] = {{UnitAInit, UnitAFInit}, {UnitBInit, UnitBFInit}};
const char* const unitNames[] = {"UnitA", "UnitB"};
const pkg::PackageInfoTable table = {2, units, unitNames};
const char* const requiredPackages[] = {"vcl", "_velmora"};

} // namespace

extern "C" {

PKG_EXPORT extern const pkg::PackageDescription PACKAGEINFO;
const pkg::PackageDescription PACKAGEINFO = {true, 2, requiredPackages, 2, unitNames};

PKG_EXPORT const pkg::PackageInfoTable* GetPackageInfoTable() {
    return &table;
}

PKG_EXPORT void Initialize() {
    pkg::InitializeUnits(&table);
}

PKG_EXPORT void Finalize() {
    pkg::FinalizeUnits(&table);
}

PKG_EXPORT void IniProc() {
    recorder::Step("IniProc");
}
}
