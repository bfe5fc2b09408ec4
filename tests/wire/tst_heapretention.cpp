// The heap setting both programs start with: a block the size of a long list's answer comes
// from the heap, not a mapping of its own, and stays with the process once freed; and the
// free pages among blocks still in use go back to the system when asked.
#include "wire/heapretention.h"

#include <QFile>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

qint64 residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

} // namespace

class tst_wire_heapretention : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aLongAnswersBlockStaysInTheHeap() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator takes no C library malloc settings");
#endif
        wire::RetainFreedHeap();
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

    // Many socket-buffer-sized blocks, one in sixteen kept: what is freed never lies at the
    // heap's top, so only giving back the pages between blocks returns it.
    void freedPagesAmongKeptBlocksGoBack() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator keeps freed blocks in its quarantine");
#endif
        wire::RetainFreedHeap();
        constexpr size_t blockBytes = 16 << 10;
        constexpr int blocks = 4096; // 64 MiB
        std::vector<void*> all;
        for (int i = 0; i < blocks; ++i) {
            all.push_back(std::malloc(blockBytes));
            QVERIFY(all.back());
            std::memset(all.back(), 1, blockBytes);
        }
        for (int i = 0; i < blocks; ++i) {
            if (i % 16 != 0) {
                std::free(std::exchange(all[i], nullptr));
            }
        }
        const qint64 before = residentKb();
        wire::GiveBackFreedHeap();
        const qint64 given = before - residentKb();
        for (void* block : all) {
            std::free(block);
        }
        const qint64 freedKb = qint64(blocks - blocks / 16) * blockBytes / 1024;
        QVERIFY2(given > freedKb / 2,
                 qPrintable(QStringLiteral("%1 of %2 KiB given back").arg(given).arg(freedKb)));
    }
};

QTEST_APPLESS_MAIN(tst_wire_heapretention)
#include "tst_heapretention.moc"
