#pragma once
// What a test reads of a process it started, from /proc: its resident size, and whether it
// has gone quiet.
#include <QtGlobal>

#include <sys/types.h>

// Whether a resident size says what a process holds: not under AddressSanitizer (the
// programs tested are built as their tests are), whose quarantine keeps freed memory
// resident by design, so a growth figure would measure the sanitizer.
inline constexpr bool kResidentSizeShowsWhatIsHeld =
#ifdef __SANITIZE_ADDRESS__
    false;
#else
    true;
#endif

// Processor time the process has used so far, user and system, in clock ticks
// (sysconf(_SC_CLK_TCK) a second); -1 when it cannot be read.
qint64 cpuTicks(pid_t pid);
// The process's resident size in KiB (VmRSS), 0 when it cannot be read.
qint64 residentKb(pid_t pid);
// Waits until the process has used no processor time for quietMs, at most timeoutMs;
// false when it was still busy at the end.
bool waitUntilIdle(pid_t pid, int quietMs, int timeoutMs);
