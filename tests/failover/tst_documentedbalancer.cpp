// Reading the balancer configuration out of a page: the one ```haproxy block, with every
// documented address moved to loopback, and a clear refusal for a page the failover tests
// could not run as written.
#include "documentedbalancer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Smallest page part that holds one text for each entry of moves; the rows below bend it one way
// at a time.
const QString block = QStringLiteral("```haproxy\n"
                                     "frontend f\n"
                                     "    bind 10.0.0.10:47300\n"
                                     "backend b\n"
                                     "    server a 10.0.0.11:47301 port 9301\n"
                                     "```\n");
const QList<TextMove> moves{{QStringLiteral("10.0.0.10:47300"), QStringLiteral("127.0.0.1:5000")},
                            {QStringLiteral("10.0.0.11:47301"), QStringLiteral("127.0.0.1:5001")},
                            {QStringLiteral("port 9301"), QStringLiteral("port 5002")}};

} // namespace

// Each row writes a page to a file, has documentedBalancer read it with the same moves, and checks
// both the text and the reason it returns.
class tst_failover_documentedbalancer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheBlockOrSaysWhyNot_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("config");  // "" when refused
        QTest::addColumn<QString>("failure"); // part of the reason
        // The block without its fence lines and with all three moves made, for example port 9301
        // turned into port 5002.
        const QString moved = QStringLiteral("frontend f\n"
                                             "    bind 127.0.0.1:5000\n"
                                             "backend b\n"
                                             "    server a 127.0.0.1:5001 port 5002\n");
        QTest::newRow("one block") << QStringLiteral("Text.\n\n") + block + "\nMore.\n"
                                   << moved << QString();
        // A fence without the word haproxy does not count as the block.
        QTest::newRow("no block") << QStringLiteral("```\nbind 10.0.0.10:47300\n```\n") << QString()
                                  << QStringLiteral("exactly one");
        QTest::newRow("two blocks") << block + block << QString() << QStringLiteral("exactly one");
        QTest::newRow("block not closed") << QStringLiteral("```haproxy\nbind 10.0.0.10:47300\n")
                                          << QString() << QStringLiteral("not closed");
        QTest::newRow("an address the test moves is missing")
            << QString(block).replace("10.0.0.11:47301", "10.0.0.12:47301") << QString()
            << QStringLiteral("does not name 10.0.0.11:47301");
        // The opening fence goes on with haproxy, so the replace hits only the closing one and the
        // third server lands inside the block. No move covers it, and the reason has to quote its
        // line.
        QTest::newRow("a server left off loopback")
            << QString(block).replace("```\n", "    server c 10.0.0.13:47303\n```\n") << QString()
            << QStringLiteral("server c 10.0.0.13:47303");
    }

    void readsTheBlockOrSaysWhyNot() {
        QFETCH(QString, page);
        QFETCH(QString, config);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("page.md")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(page.toUtf8());
        // Closing writes out what is buffered before the page is read by name.
        file.close();

        const DocumentedBlock read = documentedBalancer(file.fileName(), moves);
        QCOMPARE(read.text, config);
        // An empty expected text would be contained in any reason, so a row that should succeed
        // checks that there is no reason at all.
        QVERIFY2(failure.isEmpty() ? read.failure.isEmpty() : read.failure.contains(failure),
                 qPrintable(read.failure));
    }
};

QTEST_GUILESS_MAIN(tst_failover_documentedbalancer)
#include "tst_documentedbalancer.moc"
