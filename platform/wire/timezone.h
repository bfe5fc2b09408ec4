#pragma once
// Loads the machine's time zone once. With TZ unset the C library checks the zone file
// (a stat of /etc/localtime) on every local-time conversion, which on a server serialises
// the workers in the kernel's path lookup. Date-time values convert none (they are wall
// clocks, variant.h); what is left reads the clock in local time. Naming the same file in
// TZ gives the same zone, loaded once; a zone changed while a program runs is seen at its
// next start.
#include "wire/export.h"

namespace wire {

// Call before any thread starts; leaves a TZ that is already set alone.
WIRE_EXPORT void LoadTimeZoneOnce();

} // namespace wire
