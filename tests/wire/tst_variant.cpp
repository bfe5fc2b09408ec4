// Conversions between variant types, and the values a variant refuses to be.
#include "wire/datapacket.h"
#include "wire/variant.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace wire;

// Feeds values of different types through Variant's converting calls and checks the result as
// text, or that a wire::Error was thrown. Qt Test runs the conversion check once per row of its
// data table, with the row's text choosing which call is made. The remaining slots build their own
// values and cover null dates, array bounds and equality, so no state passes between tests.
class tst_wire_variant : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "as" names the conversion; "result" is its value as text, or "erro" for a wire::Error.
    void conversions_data() {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("as");
        QTest::addColumn<QString>("result");

        QTest::newRow("null as integer") << Variant() << "int"
                                         << "0";
        // QString compares a null string equal to an empty one, so this row accepts either.
        QTest::newRow("null as string") << Variant() << "string"
                                        << "";
        // A tie goes away from zero here: rounding to even or truncating would both give 2.
        QTest::newRow("float rounds to integer") << Variant(2.5) << "int"
                                                 << "3";
        QTest::newRow("negative float rounds") << Variant(-2.4) << "int"
                                               << "-2";
        QTest::newRow("NaN is no integer") << Variant(std::nan("")) << "int"
                                           << "erro";
        // 1e19 lies above the largest qint64, about 9.22e18, so there is no integer to return.
        QTest::newRow("huge float is no integer") << Variant(1e19) << "int"
                                                  << "erro";
        QTest::newRow("integer as float") << Variant(7) << "float"
                                          << "7";
        QTest::newRow("boolean as integer") << Variant(true) << "int"
                                            << "1";
        QTest::newRow("integer as boolean") << Variant(0) << "bool"
                                            << "false";
        QTest::newRow("string is no integer") << Variant("12") << "int"
                                              << "erro";
        // The sum is 0.30000000000000004 as a double, so the conversion must not print all 17
        // significant digits.
        QTest::newRow("float as string") << Variant(0.1 + 0.2) << "string"
                                         << "0.3";
        QTest::newRow("bytes are no string") << Variant::Bytes("ab") << "string"
                                             << "erro";
        QTest::newRow("string is no date") << Variant("2024-01-01") << "date"
                                           << "erro";
        QTest::newRow("string is no packet") << Variant("x") << "packet"
                                             << "erro";
        QTest::newRow("packet is no array") << Variant(DataPacket{}) << "array"
                                            << "erro";
    }

    void conversions() {
        QFETCH(Variant, value);
        QFETCH(QString, as);
        QFETCH(QString, result);
        QString got;
        try {
            if (as == QLatin1String("int")) {
                got = QString::number(value.toInt());
            } else if (as == QLatin1String("float")) {
                got = QString::number(value.toFloat());
            } else if (as == QLatin1String("bool")) {
                got = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            } else if (as == QLatin1String("string")) {
                got = value.toString();
            } else if (as == QLatin1String("date")) {
                got = value.toDateTime().toString();
            } else if (as == QLatin1String("packet")) {
                got = QString::number(value.toPacket().rows.size());
            } else {
                // Any name not matched above lands here, so a mistyped "as" in a row would be
                // tested as an array.
                got = QString::number(value.arrayElements().size());
            }
        } catch (const Error&) {
            // Only wire::Error becomes "erro"; an exception of another type leaves the slot and
            // does not count as a refusal.
            got = QStringLiteral("erro");
        }
        QCOMPARE(got, result);
    }

    void invalidDateIsNull() { QVERIFY(Variant(QDateTime()).isNull()); }

    void arrayBounds() {
        const Variant array = Variant::Array(1, {Variant(1), Variant(2)});
        QCOMPARE(array.arrayLowBound(), 1);
        QCOMPARE(array.arrayHighBound(), 2);
        // The high bound is low + count - 1, so an empty array from 0 ends at -1, one below its
        // low bound.
        QCOMPARE(Variant::Array(0, {}).arrayHighBound(), -1);
        // Two elements starting at the largest int would need a high bound one past it.
        QVERIFY_THROWS_EXCEPTION(
            Error, Variant::Array(std::numeric_limits<int>::max(), {Variant(1), Variant(2)}));
        // Even an empty array fails here, because its high bound would be one below the smallest
        // int.
        QVERIFY_THROWS_EXCEPTION(Error, Variant::Array(std::numeric_limits<int>::min(), {}));
    }

    void equality() {
        QVERIFY(Variant(1) == Variant(qint64{1}));
        QVERIFY(!(Variant(1) == Variant(1.0)));
        // Equal elements are not enough: the low bounds 0 and 1 differ.
        QVERIFY(!(Variant::Array(0, {Variant(1)}) == Variant::Array(1, {Variant(1)})));
        QVERIFY(!(Variant("a") == Variant::Bytes("a")));
    }
};

QTEST_GUILESS_MAIN(tst_wire_variant)
#include "tst_variant.moc"
