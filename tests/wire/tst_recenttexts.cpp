// The texts a reader keeps per column: found only for exactly the bytes they were read
// from and only in their own column, the oldest dropped once a column holds its most, and
// nothing kept any more in a column whose texts keep being new.
#include "wire/recenttexts.h"

#include <QTest>

using wire::RecentTexts;

class tst_wire_recenttexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsExactlyTheBytesKept_data() {
        QTest::addColumn<QByteArray>("asked");
        QTest::addColumn<qsizetype>("column");
        QTest::addColumn<bool>("found");
        QTest::newRow("same bytes, same column") << QByteArray("GRU") << qsizetype(1) << true;
        QTest::newRow("same bytes, another column") << QByteArray("GRU") << qsizetype(0) << false;
        QTest::newRow("a column never read") << QByteArray("GRU") << qsizetype(7) << false;
        QTest::newRow("a prefix") << QByteArray("GR") << qsizetype(1) << false;
        QTest::newRow("longer") << QByteArray("GRUX") << qsizetype(1) << false;
        QTest::newRow("other case") << QByteArray("gru") << qsizetype(1) << false;
        QTest::newRow("empty, kept") << QByteArray("") << qsizetype(2) << true;
        QTest::newRow("UTF-8, kept") << QByteArray("A\xc3\xa9reo") << qsizetype(0) << true;
    }

    void findsExactlyTheBytesKept() {
        QFETCH(QByteArray, asked);
        QFETCH(qsizetype, column);
        QFETCH(bool, found);
        RecentTexts recent;
        recent.keep(1, QByteArrayView("GRU"), QStringLiteral("GRU"));
        recent.keep(2, QByteArrayView("", 0), QLatin1String(""));
        recent.keep(0, QByteArrayView("A\xc3\xa9reo"), QStringLiteral("Aéreo"));
        const QString* text = recent.find(column, asked);
        QCOMPARE(text != nullptr, found);
        if (text) {
            QCOMPARE(text->toUtf8(), asked);
        }
    }

    // Keeping more texts in a column than it holds drops the oldest, one at a time.
    void dropsTheOldest() {
        RecentTexts recent;
        QList<QByteArray> kept;
        for (int i = 0; i < 3 * RecentTexts::kKept; ++i) {
            kept.append(QByteArray::number(i));
            recent.keep(0, kept.last(), QString::number(i));
            if (i >= RecentTexts::kKept) {
                QVERIFY(recent.find(0, kept.at(i - RecentTexts::kKept)) == nullptr);
            }
            for (qsizetype j = std::max<qsizetype>(0, i - RecentTexts::kKept + 1); j <= i; ++j) {
                const QString* text = recent.find(0, kept.at(j));
                QVERIFY(text != nullptr);
                QCOMPARE(*text, QString::number(j));
            }
        }
    }

    // A column of unique values stops being kept; another column goes on.
    void givesUpOnAColumnOfNewTexts() {
        RecentTexts recent;
        recent.keep(1, QByteArrayView("GRU"), QStringLiteral("GRU"));
        for (int i = 0; i < RecentTexts::kGiveUp; ++i) {
            const QByteArray bytes = QByteArray::number(i);
            QVERIFY(recent.find(0, bytes) == nullptr);
            recent.keep(0, bytes, QString::fromLatin1(bytes));
            QVERIFY(recent.find(1, QByteArrayView("GRU")) != nullptr);
        }
        recent.keep(0, QByteArrayView("X"), QStringLiteral("X"));
        QVERIFY(recent.find(0, QByteArrayView("X")) == nullptr);
        QVERIFY(recent.find(1, QByteArrayView("GRU")) != nullptr);
    }
};

QTEST_GUILESS_MAIN(tst_wire_recenttexts)
#include "tst_recenttexts.moc"
