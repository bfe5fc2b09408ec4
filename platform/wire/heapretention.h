#pragma once
// Keeps the memory a long answer used in the process for the next one. By default the C
// library gives a freed block of some hundred kilobytes back to the system at once, and
// the next flights list faults every page of it in again: on a 5,000-flight list that was
// a fifth of the server's time. Blocks up to 1 MiB (such a list's answer frame) come from
// the heap, which is trimmed once 32 MiB lie free at its top; larger ones (a send buffer
// piling up behind a desk that does not read) are still mapped on their own, so they go
// back whole when freed. A malloc setting in GLIBC_TUNABLES is the administrator's and is
// left alone.
#include "wire/export.h"

namespace wire {

// Call before any thread starts.
WIRE_EXPORT void RetainFreedHeap();
// Gives the free pages of every heap back to the system, also those between blocks still
// in use, which the trim at the heap's top never reaches: for after a burst of many small
// blocks (a TLS socket's buffers behind a desk that did not read) has been freed.
WIRE_EXPORT void GiveBackFreedHeap();

} // namespace wire
