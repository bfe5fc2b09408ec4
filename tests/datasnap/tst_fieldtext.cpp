// The texts fields show, under fixed formats and under the workstation's locale. The test
// runs with LC_ALL=pt_BR.UTF-8 and MAC_SHORT_DATE=yyyy-MM-dd (see CMakeLists.txt).
#include "datasnap/formats.h"
#include "packets.h"

#include <QTest>

#include <ctime>

using namespace ds;

Q_DECLARE_METATYPE(ds::FieldType)

class tst_datasnap_fieldtext : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In a zone whose clocks once skipped an hour at midnight (4 November 2018), so a typed
    // date-time read as a local time shows.
    void initTestCase() {
        fromEnvironment_ = FormatSettings::Current();
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }

    void systemLocaleWithoutZone() {
        const FormatSettings system = FormatSettings::FromSystemLocale();
        QCOMPARE(system.shortDateFormat, QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(system.longTimeFormat, QStringLiteral("HH:mm:ss"));
        QCOMPARE(system.decimalSeparator, QLatin1Char(','));
    }

    void noLocaleIsBrazil() {
        const FormatSettings none = FormatSettings::FromLocale(QLocale::c());
        QCOMPARE(none.shortDateFormat, QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(none.longTimeFormat, QStringLiteral("HH:mm:ss"));
        QCOMPARE(none.decimalSeparator, QLatin1Char(','));
    }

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
        QTest::newRow("date one millisecond past midnight")
            << FieldType::DateTime << Variant(QDateTime(day, QTime(0, 0, 0, 1)))
            << "05/03/2024 00:00:00";
        QTest::newRow("date and time")
            << FieldType::DateTime << Variant(QDateTime(day, QTime(23, 5, 9)))
            << "05/03/2024 23:05:09";
        QTest::newRow("null date") << FieldType::DateTime << Variant() << "";
        QTest::newRow("float with decimals") << FieldType::Float << Variant(1234.5) << "1234,5";
        QTest::newRow("float without decimals") << FieldType::Float << Variant(80.0) << "80";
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

    void asString() {
        QFETCH(FieldType, type);
        QFETCH(Variant, value);
        QFETCH(QString, text);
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
        const QDate skipped(2018, 11, 4);
        QTest::newRow("a midnight the zone skips")
            << FieldType::DateTime << "04/11/2018"
            << Variant(QDateTime(skipped, QTime(0, 0), Qt::UTC));
        QTest::newRow("a time the zone skips")
            << FieldType::DateTime << "04/11/2018 00:30:00"
            << Variant(QDateTime(skipped, QTime(0, 30), Qt::UTC));
        QTest::newRow("decimal comma") << FieldType::Float << "1234,5" << Variant(1234.5);
        QTest::newRow("integer") << FieldType::Integer << "-42" << Variant(-42);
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
        set.SetData(DataPacket{{{QStringLiteral("F"), type}}, {}});
        set.Append();
        set.FieldByName(QStringLiteral("F"))->SetAsString(text);
        set.Post();
        QVERIFY(set.ValueAt(0, 0) == value);
    }

    void setAsStringRefusesText_data() {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("point where the comma goes") << FieldType::Float << "1.5";
        QTest::newRow("letters in a number") << FieldType::Float << "1,5x";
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
        try {
            set.FieldByName(QStringLiteral("F"))->SetAsString(text);
            QFAIL("the text was taken");
        } catch (const Error& error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(text));
        }
    }

private:
    FormatSettings fromEnvironment_;
};

QTEST_GUILESS_MAIN(tst_datasnap_fieldtext)
#include "tst_fieldtext.moc"
