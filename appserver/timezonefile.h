#pragma once
// Loads the machine's time zone once. With TZ unset the C library checks the zone file
// (a stat of /etc/localtime) on every local-time conversion, and the server converts
// every date-time it reads and sends: a system call per value that also serialises the
// workers in the kernel's path lookup. Naming the same file in TZ gives the same zone,
// loaded once; a zone changed while the server runs is seen at its next start.
namespace appserver {

// Call before any thread starts; leaves a TZ that is already set alone.
void loadTimeZoneOnce();

} // namespace appserver
