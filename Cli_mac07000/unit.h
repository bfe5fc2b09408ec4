#pragma once
// The screen unit's module-level state and entry, exported under unit-qualified names so
// the host (or anything that loads the module) finds them by name.
#include "packages/packageinfo.h"

#include <QString>

class TfrmCanProgServ;

PKG_EXPORT extern TfrmCanProgServ* frmCanProgServ asm("Cli_mac07000.frmCanProgServ");
PKG_EXPORT extern bool boIdCriado asm("Cli_mac07000.boIdCriado");
PKG_EXPORT extern QString stCdCia asm("Cli_mac07000.stCdCia");

// Creates the form the first time, then shows it and puts the focus on the company input.
PKG_EXPORT void CriaCanProgServ() asm("Cli_mac07000.CriaCanProgServ");

// The unit's initialization and finalization sections, run by the module's unit table.
void Cli_mac07000_Initialization();
void Cli_mac07000_Finalization();
