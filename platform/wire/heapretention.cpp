#include "wire/heapretention.h"

#include <QByteArray>
#include <QtGlobal>

#include <malloc.h>

namespace wire {

void RetainFreedHeap() {
    if (qgetenv("GLIBC_TUNABLES").contains("glibc.malloc.")) {
        return;
    }
    // Both, because fixing the trim threshold alone also fixes the mapping threshold at its
    // default, and every long list would then be mapped and unmapped.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
}

void GiveBackFreedHeap() {
    malloc_trim(0);
}

} // namespace wire
