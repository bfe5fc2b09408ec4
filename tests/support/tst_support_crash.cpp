// A test that crashes inside malloc must end at once with its signal, however it is
// started: QtTest's crash handler would otherwise fork a debugger for the stacks from
// inside the signal handler, and that fork waits forever for the heap's lock the crash
// holds (it hangs only where gdb or lldb is installed, as on the development machines).
// The program is started without QTEST_DISABLE_STACK_DUMP in its environment.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

class tst_support_crash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aTestCrashingInsideMallocEndsAtOnce() {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("AddressSanitizer's allocator stands in for glibc's heap, whose lock this is about");
#endif
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QTEST_DISABLE_STACK_DUMP"));
        QProcess crashing;
        crashing.setProcessEnvironment(environment);
        crashing.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        crashing.start(QStringLiteral(MAC_CRASH_IN_MALLOC_BIN), QStringList{});
        // Generous: it ends in milliseconds, and hangs for ever when it hangs.
        const bool ended = crashing.waitForFinished(60000);
        if (!ended) {
            crashing.kill();
            crashing.waitForFinished();
        }
        const QString output = QString::fromUtf8(crashing.readAll());
        qInfo("ended after %lld ms", clock.elapsed());
        QVERIFY2(ended, qPrintable(QStringLiteral("still running after 60 s:\n") + output));
        QCOMPARE(crashing.exitStatus(), QProcess::CrashExit);
        QVERIFY2(output.contains(QStringLiteral("Received signal 6")), qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(tst_support_crash)
#include "tst_support_crash.moc"
