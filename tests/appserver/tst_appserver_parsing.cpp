// Reading what desks and operators type: take-off texts in a desk's formats, and the
// server's defaults that depend on its database.
#include "administration/serversettings.h"
#include "modules/takeofftext.h"
#include "storage/storeddatetime.h"

#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <ctime>

namespace {

// UTC has no clock changes, so any real date and time stays valid and unshifted whatever zone the
// machine is in. An expected value in local time could fall into a gap.
QDateTime wallClock(int year, int month, int day, QTime time) {
    return QDateTime(QDate(year, month, day), time, Qt::UTC);
}

} // namespace

// The readers and the settings code are called directly in this process, mostly from tables of
// rows. In those tables an invalid QDateTime stands for a text that must be refused, which lets
// one comparison cover both accepted and refused input.
class tst_appserver_parsing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedDateTimes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("afternoon")
            << "2025-03-10 14:35:00" << wallClock(2025, 3, 10, QTime(14, 35));
        QTest::newRow("midnight") << "2025-03-11 00:00:00" << wallClock(2025, 3, 11, QTime(0, 0));
        QTest::newRow("last second of a leap day")
            << "2024-02-29 23:59:59" << wallClock(2024, 2, 29, QTime(23, 59, 59));
        // 2025 is not a leap year, so the text has the right shape but names no date. It pairs
        // with the 2024 row above, where 29 February exists.
        QTest::newRow("no such day") << "2025-02-29 10:00:00" << QDateTime();
        QTest::newRow("hour 24") << "2025-03-10 24:00:00" << QDateTime();
        QTest::newRow("letter in a digit") << "2025-03-1x 10:00:00" << QDateTime();
        // U+0663 is the Arabic-Indic digit three. Unicode classes it as a digit, so a test such as
        // QChar::isDigit would let it through; the stored form takes ASCII digits only.
        QTest::newRow("non-ASCII digit")
            << QStringLiteral("2025-03-1\u0663 10:00:00") << QDateTime();
        QTest::newRow("T separator") << "2025-03-10T10:00:00" << QDateTime();
        QTest::newRow("short") << "2025-03-10 10:00" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void storedDateTimes() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime read = appserver::storage::fromStored(text);
        QCOMPARE(read, expected);
        if (expected.isValid()) {
            // Accepted texts must also come back unchanged from toStored, so reading and writing
            // agree on one spelling. Refused texts have nothing to write back.
            QCOMPARE(appserver::storage::toStored(read), text);
        }
    }

    // A key with its year cut to four digits would find another year's flight.
    void storedYearsBeyondFourDigitsAreRefused() {
        // Year 12025 has no four-digit form and gives an empty string, while year 25 is padded to
        // 0025 and accepted.
        QCOMPARE(appserver::storage::toStored(QDateTime(QDate(12025, 3, 10), QTime(14, 35))),
                 QString());
        QCOMPARE(appserver::storage::toStored(QDateTime(QDate(25, 3, 10), QTime(14, 35))),
                 QStringLiteral("0025-03-10 14:35:00"));
    }

    // What a text stands for: its first second and how many seconds the desk's formats
    // leave it (a refused text: an invalid first).
    void takeOff_data() {
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("longTime");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<int>("seconds");
        const QDateTime afternoon = wallClock(2025, 3, 10, QTime(14, 35, 7));
        const QDateTime minute = wallClock(2025, 3, 10, QTime(14, 35));
        const QDateTime midnight = wallClock(2025, 3, 11, QTime(0, 0));
        // The last field is the width of the span: 1 when the format has seconds, 60 when it stops
        // at minutes, 3600 when it has hours alone. A date without a time means exactly midnight,
        // so it is 1 second wide even under HH:mm. Refused texts have an empty first, and their 0
        // is not compared.
        const struct {
            const char* name;
            const char* shortDate;
            const char* longTime;
            const char* text;
            QDateTime first;
            int seconds;
        } cases[] = {
            {"date and time", "dd/MM/yyyy", "HH:mm:ss", "10/03/2025 14:35:07", afternoon, 1},
            {"midnight as date alone", "dd/MM/yyyy", "HH:mm:ss", "11/03/2025", midnight, 1},
            {"midnight with its time", "dd/MM/yyyy", "HH:mm:ss", "11/03/2025 00:00:00", midnight,
             1},
            {"two-digit year is this century", "M/d/yy", "h:mm:ss AP", "3/10/25 2:35:07 PM",
             afternoon, 1},
            {"two-digit year at midnight", "M/d/yy", "h:mm:ss AP", "3/11/25", midnight, 1},
            {"no seconds: the minute", "dd/MM/yyyy", "HH:mm", "10/03/2025 14:35", minute, 60},
            {"no seconds, two-digit year", "dd/MM/yy", "HH:mm", "10/03/25 14:35", minute, 60},
            {"no seconds, midnight alone", "dd/MM/yy", "HH:mm", "11/03/25", midnight, 1},
            {"no seconds, a 12-hour clock", "M/d/yy", "h:mm AP", "3/10/25 2:35 PM", minute, 60},
            {"hours alone, a quoted letter", "dd/MM/yyyy", "HH'h'", "10/03/2025 14h",
             wallClock(2025, 3, 10, QTime(14, 0)), 3600},
            {"another desk's format", "dd/MM/yyyy", "HH:mm:ss", "3/10/25", {}, 0},
            {"fewer fields than the format", "dd/MM/yyyy", "HH:mm:ss", "10/03/2025 14:35", {}, 0},
            {"no such day", "dd/MM/yyyy", "HH:mm:ss", "31/02/2025", {}, 0},
            {"trailing text", "dd/MM/yyyy", "HH:mm:ss", "10/03/2025 14:35:07 x", {}, 0},
            {"empty", "dd/MM/yyyy", "HH:mm:ss", "", {}, 0},
        };
        for (const auto& c : cases) {
            QTest::newRow(c.name) << c.shortDate << c.longTime << c.text << c.first << c.seconds;
        }
    }
    void takeOff() {
        QFETCH(QString, shortDate);
        QFETCH(QString, longTime);
        QFETCH(QString, text);
        QFETCH(QDateTime, first);
        QFETCH(int, seconds);
        const auto span = appserver::modules::TakeOffReader({shortDate, longTime}).read(text);
        // Acceptance is checked first, so a wrongly refused text fails here and is not passed over
        // by the condition below.
        QCOMPARE(span.has_value(), first.isValid());
        if (span) {
            QCOMPARE(span->first, first);
            // last is inclusive, hence the + 1: for 14:35 read as a minute, first is 14:35:00 and
            // last 14:35:59, which are 59 seconds apart and 60 seconds wide.
            QCOMPARE(span->first.secsTo(span->last) + 1, seconds);
        }
    }

    // A wall clock the server's zone skips (São Paulo moved its clocks from 00:00 to 01:00
    // on 4 November 2018) is still a take-off, read by hand or by Qt, and still stored.
    void takeOffInAGapOfTheServersZone() {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        // Changing the variable is not enough by itself: tzset makes the C library read TZ again.
        // The guard below does the same on the way out, also when a check returns early, so later
        // tests do not run in this zone.
        tzset();
        const auto restore = qScopeGuard([&] {
            qputenv("TZ", zone);
            tzset();
        });
        // This proves that the zone is in force and that 00:30 is skipped in it. Without the
        // check, the rest could pass on a machine where the gap never took effect.
        QVERIFY(!QDateTime(QDate(2018, 11, 4), QTime(0, 30)).isValid());
        const QDateTime inTheGap = wallClock(2018, 11, 4, QTime(0, 30));
        const auto byHand = appserver::modules::TakeOffReader({"dd/MM/yyyy", "HH:mm:ss"})
                                .read(QStringLiteral("04/11/2018 00:30:00"));
        QVERIFY(byHand);
        QCOMPARE(byHand->first, inTheGap);
        // 12:30 AM on a 12-hour clock is 00:30, so this text names the same skipped moment as the
        // one above, in a format with a two-digit year.
        const auto byQt = appserver::modules::TakeOffReader({"d/M/yy", "h:mm AP"})
                              .read(QStringLiteral("4/11/18 12:30 AM"));
        QVERIFY(byQt);
        QCOMPARE(byQt->first, inTheGap);
        QCOMPARE(appserver::storage::fromStored(QStringLiteral("2018-11-04 00:30:00")), inTheGap);
    }

    // The hand-read formats must answer exactly as Qt's parser does, whatever is typed.
    void takeOffAsQtReadsIt_data() {
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("longTime");
        QTest::addColumn<QString>("text");
        // The texts probe edges: missing leading zeros, day 0, month 13, hour 24, minute 60, year
        // 0, extra blanks, other separators and a non-ASCII digit. 29/02/00 sits where the
        // centuries differ, since 1900 is not a leap year and 2000 is.
        const QStringList texts{"10/03/2025 14:35:07",
                                "1/03/2025 14:35:07",
                                "10/3/2025",
                                "29/02/2024",
                                "29/02/2025",
                                "29/02/00",
                                "29/02/04 23:59:59",
                                "10/03/25 24:00:00",
                                "10/03/2025 14:60:00",
                                "10/03/2025  14:35:07",
                                " 10/03/2025",
                                "10-03-2025 14:35:07",
                                "2025-03-10 14:35",
                                "00/03/2025",
                                "10/13/2025",
                                QStringLiteral("1\u0660/03/2025"),
                                "10/03/0000",
                                "10/03/2025 14:35:07 ",
                                ""};
        const QList<std::pair<QString, QString>> formats{{"dd/MM/yyyy", "HH:mm:ss"},
                                                         {"dd/MM/yy", "HH:mm:ss"},
                                                         {"dd-MM-yyyy", "HH:mm"},
                                                         {"yyyy-MM-dd", "HH:mm"},
                                                         {"d/M/yyyy", "H:mm:ss"}};
        // Crossing the 5 formats with the 19 texts gives 95 rows, so a text that suits one format
        // is also tried as a misfit for the others.
        for (const auto& [shortDate, longTime] : formats) {
            for (const QString& text : texts) {
                // The brackets make leading and trailing blanks visible in the row name, where
                // some texts differ by nothing else.
                QTest::addRow("%s %s [%s]", qPrintable(shortDate), qPrintable(longTime),
                              qPrintable(text))
                    << shortDate << longTime << text;
            }
        }
    }
    void takeOffAsQtReadsIt() {
        QFETCH(QString, shortDate);
        QFETCH(QString, longTime);
        QFETCH(QString, text);
        // Qt places two-digit years in the 1900s, so "25" is read as 1925 and moved to 2025.
        // Four-digit years are left alone. For 29/02/04 the move from 1904 to 2004 keeps the day,
        // as both are leap years.
        const auto thisCentury = [&](const QDate& date) {
            return shortDate.contains(QLatin1String("yyyy")) || !date.isValid()
                       ? date
                       : date.addYears(100);
        };
        QDateTime expected;
        // The date alone is tried first and stands for midnight; only if it does not fit is the
        // text read as date, space and time. When neither fits, expected stays invalid, which
        // means the reader must refuse the text.
        if (const QDate date = QDate::fromString(text, shortDate); date.isValid()) {
            expected = QDateTime(thisCentury(date), QTime(0, 0), Qt::UTC);
        } else if (const QDateTime full = QDateTime::fromString(text, shortDate + u' ' + longTime);
                   full.isValid()) {
            expected = QDateTime(thisCentury(full.date()), full.time(), Qt::UTC);
        }
        const auto span = appserver::modules::TakeOffReader({shortDate, longTime}).read(text);
        // A refused text is turned into an invalid QDateTime, so this comparison checks acceptance
        // and value together.
        QCOMPARE(span ? span->first : QDateTime(), expected);
    }

    void workersAndPolling_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("pollSpinUs");
        // The expectation is worked out from this machine's processors, so the row holds anywhere:
        // 1 processor gives 2, raised to 4; 6 give 12; 12 give 24, lowered to 16.
        const int onPostgresql = std::clamp(2 * QThread::idealThreadCount(), 4, 16);
        const int spin = appserver::network::kDefaultPollSpinUs;
        // Without --db the worker count is a fixed 4, whatever the number of processors.
        QTest::newRow("sqlite defaults") << QStringList{} << 4 << spin;
        QTest::newRow("postgresql scales with the processors")
            << QStringList{"--db", "postgresql://mac@127.0.0.1/mac07000"} << onPostgresql << spin;
        // A number given by the administrator wins even when it is below the 4 that the scaling
        // would never go under.
        QTest::newRow("postgresql with workers given")
            << QStringList{"--db", "postgresql://mac@127.0.0.1/mac07000", "--workers", "3"} << 3
            << spin;
        // Zero is a real setting here and must arrive as 0, not be taken for an absent option and
        // replaced by the default.
        QTest::newRow("polling off") << QStringList{"--poll-spin-us", "0"} << 4 << 0;
        QTest::newRow("longer polling") << QStringList{"--poll-spin-us", "200"} << 4 << 200;
    }
    void workersAndPolling() {
        QFETCH(QStringList, arguments);
        QFETCH(int, workers);
        QFETCH(int, pollSpinUs);
        QCommandLineParser parser;
        parser.addOptions(appserver::administration::serverOptions());
        // The first entry takes the place of the program name, which the parser skips. parse()
        // returns false on a bad option, where process() would end the whole test program.
        QVERIFY(parser.parse(QStringList{"mac-appserver"} + arguments));
        // An empty environment is passed in so that variables set on the machine running the tests
        // cannot change the result.
        const appserver::administration::ServerSettings settings =
            appserver::administration::resolveSettings(parser, QProcessEnvironment());
        QCOMPARE(settings.workers, workers);
        QCOMPARE(settings.limits.pollSpinUs, pollSpinUs);
    }

    // Well below the desk's 30 s wait for an answer unless the administrator says otherwise.
    void databaseTimeouts_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QList<int>>("lockStatementIdle");
        // The numbers are in the order lock, statement, idle transaction, all in milliseconds. The
        // three in each row differ, so two settings swapped by mistake would be noticed.
        QTest::newRow("defaults") << QStringList{} << QList<int>{3000, 10000, 5000};
        QTest::newRow("given") << QStringList{"--db-lock-timeout-ms",
                                              "800",
                                              "--db-statement-timeout-ms",
                                              "20000",
                                              "--db-idle-transaction-timeout-ms",
                                              "1500"}
                               << QList<int>{800, 20000, 1500};
    }
    void databaseTimeouts() {
        QFETCH(QStringList, arguments);
        QFETCH(QList<int>, lockStatementIdle);
        QCommandLineParser parser;
        parser.addOptions(appserver::administration::serverOptions());
        QVERIFY(parser.parse(QStringList{"mac-appserver"} + arguments));
        const appserver::storage::DatabaseTimeouts timeouts =
            appserver::administration::resolveSettings(parser, QProcessEnvironment())
                .limits.database;
        // The list must be built in the same order as the rows. The extra parentheses keep the
        // commas inside the braces from being taken as separators of macro arguments.
        QCOMPARE((QList<int>{timeouts.lockMs, timeouts.statementMs, timeouts.idleInTransactionMs}),
                 lockStatementIdle);
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display. The .moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_appserver_parsing)
#include "tst_appserver_parsing.moc"
