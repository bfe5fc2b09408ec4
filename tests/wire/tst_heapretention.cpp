// The heap setting both programs start with: a block the size of a long list's answer comes
// from the heap, not a mapping of its own, and stays with the process once freed.
#include "wire/heapretention.h"

#include <QTest>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

class tst_wire_heapretention : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aLongAnswersBlockStaysInTheHeap() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator takes no C library malloc settings");
#endif
        ds::RetainFreedHeap();
        // About a 5,000-flight list's answer frame.
        constexpr size_t bytes = 700 << 10;
        const struct mallinfo2 before = mallinfo2();
        void* block = std::malloc(bytes);
        QVERIFY(block);
        std::memset(block, 1, bytes);
        const struct mallinfo2 held = mallinfo2();
        QCOMPARE(held.hblkhd, before.hblkhd);
        std::free(block);
        const struct mallinfo2 after = mallinfo2();
        QCOMPARE(after.arena, held.arena);
        QVERIFY(after.fordblks >= bytes);
    }
};

QTEST_APPLESS_MAIN(tst_wire_heapretention)
#include "tst_heapretention.moc"
