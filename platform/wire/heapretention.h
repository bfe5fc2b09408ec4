#pragma once
// Keeps the memory a long answer used in the process for the next one. By default the C
// library gives a freed block of some megabytes back to the system as soon as it is
// freed, and the next flights list faults every page of it in again: on a 5,000-flight
// list that was a fifth of the server's time. Blocks up to 32 MiB come from the heap, and
// the heap is trimmed once 64 MiB lie free at its top. A malloc setting in GLIBC_TUNABLES
// is the administrator's and is left alone.
#include "wire/export.h"

namespace ds {

// Call before any thread starts.
WIRE_EXPORT void RetainFreedHeap();

} // namespace ds
