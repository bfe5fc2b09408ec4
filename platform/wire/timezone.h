#pragma once
// Loads the machine's time zone once. With TZ unset the C library checks the zone file
// (a stat of /etc/localtime) on every local-time conversion, and both ends convert every
// date-time they read and send: a system call per value, which on the server also
// serialises the workers in the kernel's path lookup. Naming the same file in TZ gives the
// same zone, loaded once; a zone changed while a program runs is seen at its next start.
#include "wire/export.h"

namespace ds {

// Call before any thread starts; leaves a TZ that is already set alone.
WIRE_EXPORT void LoadTimeZoneOnce();

} // namespace ds
