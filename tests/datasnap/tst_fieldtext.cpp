// The texts fields show, under fixed formats and under the workstation's locale. The test
// runs with LC_ALL=pt_BR.UTF-8 and MAC_SHORT_DATE=yyyy-MM-dd (see CMakeLists.txt).
#include "datalayerpackets.h"
#include "datasnap/formats.h"

#include <QTest>

#include <ctime>

using namespace wire;
using namespace datasnap;

// Checks the conversion between field values and text in both directions, mostly as tables of
// cases. Loaded values are read back as text, typed text is posted and read back as a value, and
// unreadable text must raise an error. The current format settings are shared by the whole
// process, and several tests overwrite them, so the settings found at the start are copied aside
// first. The declaration here lets the field type serve as a column of test data.
Q_DECLARE_METATYPE(wire::FieldType)

class tst_datasnap_fieldtext : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In a zone whose clocks once skipped an hour at midnight (4 November 2018), so a typed
    // date-time read as a local time shows.
    void initTestCase() {
        // Copied before any test assigns the current settings; otherwise the check of the
        // environment's formats would depend on the order in which the tests run.
        fromEnvironment_ = FormatSettings::Current();
        qputenv("TZ", "America/Sao_Paulo");
        // Changing the variable alone isn't enough: this makes the C library take up the new zone.
        tzset();
    }

    // Reads the locale alone, so the short date stays dd/MM/yyyy although the environment asks for
    // yyyy-MM-dd. Qt's long time format for a locale can end in a zone marker, which must not
    // appear here.
    void systemLocaleWithoutZone() {
        const FormatSettings system = FormatSettings::FromSystemLocale();
        QCOMPARE(system.shortDateFormat, QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(system.longTimeFormat, QStringLiteral("HH:mm:ss"));
        QCOMPARE(system.decimalSeparator, QLatin1Char(','));
    }

    // The C locale would bring a decimal point; it is taken as no locale chosen, and the Brazilian
    // formats stand in, comma included.
    void noLocaleIsBrazil() {
        const FormatSettings none = FormatSettings::FromLocale(QLocale::c());
        QCOMPARE(none.shortDateFormat, QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(none.longTimeFormat, QStringLiteral("HH:mm:ss"));
        QCOMPARE(none.decimalSeparator, QLatin1Char(','));
    }

    // Only the date is overridden. The time format and the separator must still come from the
    // locale.
    void environmentOverridesTheLocale() {
        QCOMPARE(fromEnvironment_.shortDateFormat, QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(fromEnvironment_.longTimeFormat, QStringLiteral("HH:mm:ss"));
        QCOMPARE(fromEnvironment_.decimalSeparator, QLatin1Char(','));
    }

    void asString_data() {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("text");

        const QDate day(2024, 3, 5);
        QTest::newRow("date at midnight")
            << FieldType::DateTime << Variant(QDateTime(day, QTime(0, 0))) << "05/03/2024";
        // The time is left out only at exact midnight. One millisecond later it is shown, even
        // though the format has no place for milliseconds and the text reads 00:00:00.
        QTest::newRow("date one millisecond past midnight")
            << FieldType::DateTime << Variant(QDateTime(day, QTime(0, 0, 0, 1)))
            << "05/03/2024 00:00:00";
        QTest::newRow("date and time")
            << FieldType::DateTime << Variant(QDateTime(day, QTime(23, 5, 9)))
            << "05/03/2024 23:05:09";
        QTest::newRow("null date") << FieldType::DateTime << Variant() << "";
        QTest::newRow("float with decimals") << FieldType::Float << Variant(1234.5) << "1234,5";
        QTest::newRow("float without decimals") << FieldType::Float << Variant(80.0) << "80";
        // The sum is stored as 0.30000000000000004; rounding to 15 significant digits gives 0,3.
        QTest::newRow("float rounding noise") << FieldType::Float << Variant(0.1 + 0.2) << "0,3";
        QTest::newRow("float 15 digits")
            << FieldType::Float << Variant(2.0 / 3.0) << "0,666666666666667";
        QTest::newRow("negative float") << FieldType::Float << Variant(-0.25) << "-0,25";
        QTest::newRow("large float has no grouping")
            << FieldType::Float << Variant(1234567.25) << "1234567,25";
        QTest::newRow("null float") << FieldType::Float << Variant() << "";
        QTest::newRow("string") << FieldType::String << Variant("Vôo 12") << "Vôo 12";
        QTest::newRow("integer") << FieldType::Integer << Variant(-42) << "-42";
    }

    // The value arrives in a packet instead of being typed, so only the way out to text is under
    // test. Null must come out as empty text.
    void asString() {
        QFETCH(FieldType, type);
        QFETCH(Variant, value);
        QFETCH(QString, text);
        // Replaces the settings taken from the environment, under which the dates would begin with
        // the year.
        FormatSettings::Current() = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss"),
                                     QLatin1Char(',')};
        TClientDataSet set;
        set.DeclareFields({{QStringLiteral("F"), type}});
        DataPacket packet;
        packet.fields = {{QStringLiteral("F"), type}};
        packet.rows = {PacketRow{RowState::Unmodified, {value}, {}}};
        set.SetData(packet);
        QCOMPARE(set.FieldByName(QStringLiteral("F"))->AsString(), text);
    }

    // Whatever the workstation's formats, a date-time shows as Qt writes its date and its
    // time with them, and a float as Qt writes 15 significant digits: the usual formats
    // and whole numbers take shorter roads, which must come to the same text.
    void textAsQtWritesIt_data() {
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("longTime");
        QTest::newRow("Brazil") << "dd/MM/yyyy"
                                << "HH:mm:ss";
        QTest::newRow("ISO, minutes") << "yyyy-MM-dd"
                                      << "HH:mm";
        // The rows from here on vary one trait at a time: short years, fields out of order,
        // repeated separators, widths without padding, names, quoted words, milliseconds and a
        // field used twice.
        QTest::newRow("two-digit year") << "dd.MM.yy"
                                        << "HH.mm.ss";
        QTest::newRow("month first") << "MM/dd/yyyy"
                                     << "mm:HH:ss";
        QTest::newRow("doubled separators") << "dd//MM  yyyy"
                                            << "HH::mm";
        QTest::newRow("single-letter widths") << "d/M/yyyy"
                                              << "H:m:s";
        QTest::newRow("names") << "dd MMM yyyy"
                               << "hh:mm:ss AP";
        QTest::newRow("quoted text") << "dd 'de' MM yyyy"
                                     << "HH'h'mm";
        QTest::newRow("milliseconds and a letter") << "yyyy-MM-ddT"
                                                   << "HH:mm:ss.zzz";
        QTest::newRow("a field twice") << "dd/MM/yyyy dd"
                                       << "HH:mm HH";
    }

    void textAsQtWritesIt() {
        QFETCH(QString, shortDate);
        QFETCH(QString, longTime);
        const FormatSettings settings{shortDate, longTime, QLatin1Char(',')};
        // Held in UTC so that the zone set at the start can't move them. The years 1, 99 and 10000
        // don't fill exactly four digits, noon tries the AM/PM form, and 15 June 99 is the one at
        // midnight, with no time to show.
        const QList<QDateTime> moments{
            QDateTime(QDate(2024, 3, 5), QTime(23, 5, 9), Qt::UTC),
            QDateTime(QDate(2024, 12, 31), QTime(0, 0, 1), Qt::UTC),
            QDateTime(QDate(1999, 1, 9), QTime(9, 59, 0, 999), Qt::UTC),
            QDateTime(QDate(2007, 10, 20), QTime(12, 0), Qt::UTC),
            QDateTime(QDate(1, 1, 1), QTime(1, 2, 3), Qt::UTC),
            QDateTime(QDate(99, 6, 15), QTime(0, 0), Qt::UTC),
            QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC),
            QDateTime(QDate(10000, 1, 1), QTime(4, 5, 6), Qt::UTC),
        };
        for (const QDateTime& moment : moments) {
            QString expected = moment.date().toString(shortDate);
            // Repeats the midnight rule on the expected side: a moment at 00:00:00 is its date
            // alone, with no trailing space.
            if (moment.time() != QTime(0, 0)) {
                expected += QLatin1Char(' ') + moment.time().toString(longTime);
            }
            QCOMPARE(FormatValue(Variant(moment), settings), expected);
        }
        // The whole numbers surround the limit of 15 digits: 999999999999999 is still written in
        // full, while 1e15 needs a sixteenth digit and turns to exponent form. Negative zero and
        // -7.0e300 try the sign and the size.
        const double numbers[] = {
            0.0,     -0.0,  1.0,  -1.0, 80.0,  123456789.0, 1e14,      -1e14, 999999999999999.0,
            1e15,    -1e15, 1e16, 2.5,  -0.25, 0.1 + 0.2,   1.0 / 3.0, 1e-5,  4503599627370496.0,
            -7.0e300};
        for (const double number : numbers) {
            QString expected = QString::number(number, 'g', 15);
            // QString::number writes a point whatever the locale, so it is swapped for the
            // separator in the settings.
            expected.replace(QLatin1Char('.'), QLatin1Char(','));
            QCOMPARE(FormatValue(Variant(number), settings), expected);
        }
    }

    // Text typed into a field is read with the same formats it is shown with.
    void setAsString_data() {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Variant>("value");
        const QDate day(2024, 3, 5);
        QTest::newRow("date only")
            << FieldType::DateTime << "05/03/2024" << Variant(QDateTime(day, QTime(0, 0)));
        QTest::newRow("date and time") << FieldType::DateTime << "05/03/2024 23:05:09"
                                       << Variant(QDateTime(day, QTime(23, 5, 9)));
        // On this day clocks in the zone went from 00:00 straight to 01:00, so neither 00:00 nor
        // 00:30 exists as local time. The expected values are in UTC, where both do, and the typed
        // hour must survive unchanged.
        const QDate skipped(2018, 11, 4);
        QTest::newRow("a midnight the zone skips")
            << FieldType::DateTime << "04/11/2018"
            << Variant(QDateTime(skipped, QTime(0, 0), Qt::UTC));
        QTest::newRow("a time the zone skips")
            << FieldType::DateTime << "04/11/2018 00:30:00"
            << Variant(QDateTime(skipped, QTime(0, 30), Qt::UTC));
        QTest::newRow("decimal comma") << FieldType::Float << "1234,5" << Variant(1234.5);
        QTest::newRow("integer") << FieldType::Integer << "-42" << Variant(-42);
        // A single space means null for a number but is kept as it is in a string field, as the
        // next row shows.
        QTest::newRow("blank clears a number") << FieldType::Float << " " << Variant();
        QTest::newRow("blank text stays text") << FieldType::String << " " << Variant(" ");
    }

    void setAsString() {
        QFETCH(FieldType, type);
        QFETCH(QString, text);
        QFETCH(Variant, value);
        FormatSettings::Current() = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss"),
                                     QLatin1Char(',')};
        TClientDataSet set;
        set.DeclareFields({{QStringLiteral("F"), type}});
        // A packet with fields and no rows opens the set empty, so the appended record becomes row
        // 0, which is read after the post.
        set.SetData(DataPacket{{{QStringLiteral("F"), type}}, {}});
        set.Append();
        set.FieldByName(QStringLiteral("F"))->SetAsString(text);
        set.Post();
        QVERIFY(set.ValueAt(0, 0) == value);
    }

    void setAsStringRefusesText_data() {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QString>("text");
        // The point isn't accepted as a second decimal separator: with the comma in force "1.5" is
        // an error, not one and a half.
        QTest::newRow("point where the comma goes") << FieldType::Float << "1.5";
        QTest::newRow("letters in a number") << FieldType::Float << "1,5x";
        // An integer field refuses the fraction instead of rounding or cutting it.
        QTest::newRow("fraction in an integer") << FieldType::Integer << "1,5";
        QTest::newRow("impossible date") << FieldType::DateTime << "31/02/2024";
    }

    void setAsStringRefusesText() {
        QFETCH(FieldType, type);
        QFETCH(QString, text);
        FormatSettings::Current() = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss"),
                                     QLatin1Char(',')};
        TClientDataSet set;
        set.DeclareFields({{QStringLiteral("F"), type}});
        set.SetData(DataPacket{{{QStringLiteral("F"), type}}, {}});
        set.Append();
        // Caught by hand because the message matters as well: it must quote the refused text, so
        // the operator can see which entry was wrong.
        try {
            set.FieldByName(QStringLiteral("F"))->SetAsString(text);
            QFAIL("the text was taken");
        } catch (const Error& error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(text));
        }
    }

private:
    // The settings as the process started with them, before the tests put their own in place.
    FormatSettings fromEnvironment_;
};

// Fields and formats need no windows, so a core application is enough.
QTEST_GUILESS_MAIN(tst_datasnap_fieldtext)
#include "tst_fieldtext.moc"
