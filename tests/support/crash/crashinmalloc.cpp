// A test program that crashes inside the heap with the heap's lock held, as one whose heap
// is corrupted does (glibc aborts from inside free()): what tst_support_crash runs to see
// that such a test ends at once instead of hanging in QtTest's crash handler. The heap's
// statistics are printed under its lock, to a stream whose writes abort.
#include <QTest>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

namespace {

ssize_t abortOnWrite(void*, const char*, size_t) {
    std::abort();
}

} // namespace

class CrashInMalloc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void abortsInsideTheHeap() {
        stderr = fopencookie(nullptr, "w", {nullptr, abortOnWrite, nullptr, nullptr});
        setvbuf(stderr, nullptr, _IONBF, 0);
        malloc_stats();
        QFAIL("the heap's statistics were written");
    }
};

QTEST_GUILESS_MAIN(CrashInMalloc)
#include "crashinmalloc.moc"
