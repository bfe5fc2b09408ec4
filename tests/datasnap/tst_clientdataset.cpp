// Assigning packets to a client data set, its cursor and its events.
#include "datalayerpackets.h"

#include <QTest>

using namespace wire;
using namespace datasnap;

namespace {

// The declared order differs from the column order of flightPacket, so assigning by position would
// put values in the wrong fields and the tests would see it.
QList<FieldDef> flightFields() {
    return {{QStringLiteral("NRVOO"), FieldType::String, 5},
            {QStringLiteral("DTDECOLVOO"), FieldType::DateTime},
            {QStringLiteral("QTDIASPROD"), FieldType::Float}};
}

// Builds a packet with the declared fields in another order, one name in lower case and one
// column, EXTRA, that nobody declares. Row i holds 1.5 + i, true, 08:0i on 5 March 2024 and "V"
// followed by i, so row 1 is 2.5, true, 08:01, "V1". The index doubles as the minute and must stay
// below 60. With no rows the columns are still there.
DataPacket flightPacket(int rows) {
    DataPacket packet;
    packet.fields = {{QStringLiteral("QTDIASPROD"), FieldType::Float},
                     {QStringLiteral("EXTRA"), FieldType::Boolean},
                     {QStringLiteral("dtdecolvoo"), FieldType::DateTime},
                     {QStringLiteral("NRVOO"), FieldType::String, 5}};
    for (int i = 0; i < rows; ++i) {
        packet.rows.append(PacketRow{RowState::Unmodified,
                                     {Variant(1.5 + i), Variant(true),
                                      Variant(QDateTime(QDate(2024, 3, 5), QTime(8, i))),
                                      Variant(QStringLiteral("V%1").arg(i))},
                                     {}});
    }
    return packet;
}

// Walks the cursor: F first, L last, N next, P prior.
void walk(TDataSet& set, const QString& moves) {
    // An empty string makes no move, and a letter outside the four cases is skipped silently, so a
    // mistyped move shows up only as a wrong row or scroll count.
    for (const QChar move : moves) {
        switch (move.toLatin1()) {
        case 'F':
            set.First();
            break;
        case 'L':
            set.Last();
            break;
        case 'N':
            set.Next();
            break;
        case 'P':
            set.Prior();
            break;
        }
    }
}

} // namespace

// Each slot builds its own data set, so no cursor, change log or handler carries over from one
// test to the next. A slot ending in _data supplies the rows for the slot of the same name.
class tst_datasnap_clientdataset : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void assignsByNameIgnoringUndeclared() {
        TClientDataSet set;
        set.DeclareFields(flightFields());
        set.SetData(flightPacket(2));
        QCOMPARE(set.RecordCount(), 2);
        QCOMPARE(set.FieldByName(QStringLiteral("NRVOO"))->AsString(), QStringLiteral("V0"));
        // The packet's time is built as local time, while the value read back is 08:00 in UTC: the
        // clock reading is kept and not shifted. On a machine three hours behind UTC, a real
        // conversion would give 11:00 and fail here.
        QCOMPARE(set.FieldByName(QStringLiteral("DTDECOLVOO"))->AsDateTime(),
                 QDateTime(QDate(2024, 3, 5), QTime(8, 0), Qt::UTC));
        QCOMPARE(set.FieldByName(QStringLiteral("QTDIASPROD"))->AsFloat(), 1.5);
        // FindField answers null for a name that was not declared, where FieldByName throws, as
        // fieldMisuse shows.
        QVERIFY(set.FindField(QStringLiteral("EXTRA")) == nullptr);
        QCOMPARE(set.Data().toPacket().fields.size(), 3);
    }

    // Rows taken whole from a packet of the declared fields are the set's own: editing one
    // leaves the packet as it came.
    void editingLeavesTheAssignedPacket() {
        TClientDataSet set;
        dstest::declareName(set);
        // Held in a variable of its own so it can be read again after the edit; were the set to
        // write into rows it shares with this packet, "A" would have become "X" here too.
        const Variant assigned(dstest::namesPacket({QStringLiteral("A"), QStringLiteral("B")}));
        set.SetData(assigned);
        set.Edit();
        set.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("X"));
        set.Post();
        QCOMPARE(assigned.toPacket().rows.at(0).values.at(0).toString(), QStringLiteral("A"));
        QCOMPARE(dstest::names(set), QStringLiteral("X,B"));
        // The change log keeps the value from before the edit in the row's original list, next to
        // the new one.
        QCOMPARE(set.Delta().toPacket().rows.at(0).original.at(0).toString(), QStringLiteral("A"));
    }

    void floatFieldTakesIntegers() {
        TClientDataSet set;
        set.DeclareFields({{QStringLiteral("QT"), FieldType::Float}});
        DataPacket packet;
        packet.fields = {{QStringLiteral("QT"), FieldType::Integer}};
        packet.rows = {PacketRow{RowState::Unmodified, {Variant(7)}, {}}};
        set.SetData(packet);
        // The type is checked as well as the number: 7 has to be converted to a Float value on
        // assignment, not just read as 7.0 later.
        QCOMPARE(set.FieldByName(QStringLiteral("QT"))->Value().type(), Variant::Type::Float);
        QCOMPARE(set.FieldByName(QStringLiteral("QT"))->AsFloat(), 7.0);
    }

    // Every row spoils one thing in an otherwise good packet and gives a piece of text the error
    // must contain. The indexes follow flightPacket: 0 is QTDIASPROD, 2 is dtdecolvoo and 3 is
    // NRVOO.
    void refusesIncompatibleData_data() {
        QTest::addColumn<Variant>("data");
        QTest::addColumn<QString>("named");

        DataPacket missing = flightPacket(1);
        // The column goes from the field list and from the rows alike, so the missing field is the
        // only fault and not a row of the wrong width.
        missing.fields.removeAt(2);
        for (PacketRow& row : missing.rows) {
            row.values.removeAt(2);
        }
        QTest::newRow("missing field") << Variant(missing) << "DTDECOLVOO";

        DataPacket wrongType = flightPacket(1);
        // Type and value change together, which leaves the packet consistent in itself; the
        // refusal has to come from comparing it with the declared field.
        wrongType.fields[3].type = FieldType::Integer;
        wrongType.rows[0].values[3] = Variant(5);
        QTest::newRow("string field gets integers") << Variant(wrongType) << "NRVOO";

        DataPacket floatAsDate = flightPacket(1);
        // A Float field accepts an Integer column, as floatFieldTakesIntegers shows, but that
        // leniency does not stretch to dates.
        floatAsDate.fields[0].type = FieldType::DateTime;
        floatAsDate.rows[0].values[0] = Variant(QDateTime::currentDateTime());
        QTest::newRow("float field gets dates") << Variant(floatAsDate) << "QTDIASPROD";

        DataPacket badValue = flightPacket(2);
        // The column types all agree and the first row is good, so only a check of every row's
        // values can find this one.
        badValue.rows[1].values[3] = Variant(3.0);
        QTest::newRow("value of the wrong type") << Variant(badValue) << "NRVOO";

        // The packet of exactly the declared fields, in their order, as a server sends one.
        DataPacket declared;
        declared.fields = {{QStringLiteral("NRVOO"), FieldType::String, 5},
                           {QStringLiteral("DTDECOLVOO"), FieldType::DateTime},
                           {QStringLiteral("QTDIASPROD"), FieldType::Float}};
        // The null departure in both rows is no fault: the error must name "linha 2", counted from
        // one, where text sits in the Float column.
        declared.rows = {PacketRow{RowState::Unmodified, {Variant("V1"), Variant(), Variant(1.0)}},
                         PacketRow{RowState::Unmodified, {Variant("V2"), Variant(), Variant("2")}}};
        QTest::newRow("value of the wrong type, declared fields") << Variant(declared) << "linha 2";

        QTest::newRow("not a packet") << Variant(QStringLiteral("x")) << "texto";

        DataPacket delta = flightPacket(1);
        // The columns and the row are good; the flag alone makes the packet a list of changes,
        // which cannot be assigned as data.
        delta.delta = true;
        QTest::newRow("delta") << Variant(delta) << "alterações";
    }

    // A refused assignment must change nothing, so the packet has to be checked in full before the
    // old rows are given up. The test brings the set into a recognisable state, attempts the
    // assignment and then looks at rows, cursor, change log and events.
    void refusesIncompatibleData() {
        QFETCH(Variant, data);
        QFETCH(QString, named);
        TClientDataSet set;
        set.setObjectName(QStringLiteral("cdsVoo"));
        set.DeclareFields(flightFields());
        set.SetData(flightPacket(3));
        // Moving off row 0 and posting a change make a partial reset visible: a set that had
        // started over would show row 0 and no changes.
        set.MoveTo(1);
        set.Edit();
        set.FieldByName(QStringLiteral("NRVOO"))->SetAsString(QStringLiteral("X"));
        set.Post();
        int scrolls = 0;
        int resets = 0;
        // Attached only now, since the first assignment scrolls by itself and would be counted.
        set.AfterScroll = [&scrolls](TDataSet*) { ++scrolls; };
        connect(&set, &TDataSet::ContentReset, this, [&resets] { ++resets; });

        try {
            set.SetData(data);
            QFAIL("the packet was accepted");
        } catch (const Error& error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(named), qPrintable(message));
            // The message opens with the object name, which tells the data sets of a screen apart.
            QVERIFY2(message.startsWith(QLatin1String("cdsVoo")), qPrintable(message));
        }
        QCOMPARE(set.RecordCount(), 3);
        QCOMPARE(set.CurrentRow(), 1);
        QCOMPARE(set.ChangeCount(), 1);
        QCOMPARE(set.FieldByName(QStringLiteral("NRVOO"))->AsString(), QStringLiteral("X"));
        QCOMPARE(scrolls, 0);
        QCOMPARE(resets, 0);
    }

    void afterScrollOnAssignment_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("scrolls");
        QTest::newRow("with rows") << 2 << 1;
        QTest::newRow("without rows") << 0 << 0;
    }

    void afterScrollOnAssignment() {
        QFETCH(int, rows);
        QFETCH(int, scrolls);
        TClientDataSet set;
        set.DeclareFields(flightFields());
        QStringList seenFlights;
        // The handler reads a field through its argument, so the first record must already be
        // current when the event is raised; reading "V0" proves that order.
        set.AfterScroll = [&seenFlights](TDataSet* scrolled) {
            seenFlights.append(scrolled->FieldByName(QStringLiteral("NRVOO"))->AsString());
        };
        set.SetData(flightPacket(rows));
        QCOMPARE(seenFlights.size(), scrolls);
        if (scrolls > 0) {
            QCOMPARE(seenFlights.first(), QStringLiteral("V0"));
        }
        // Assigning a packet without rows still opens the set; being empty and being closed are
        // different states.
        QVERIFY(set.Active());
        QCOMPARE(set.IsEmpty(), rows == 0);
    }

    void afterScrollExceptionPassesOutOfAssignment() {
        TClientDataSet set;
        set.DeclareFields(flightFields());
        set.AfterScroll = [](TDataSet*) { throw Error(QStringLiteral("falhou")); };
        QVERIFY_THROWS_EXCEPTION(Error, set.SetData(flightPacket(2)));
        // The event comes after the new rows are in place, so an exception in the handler does not
        // undo the assignment: both rows are there and the cursor is on the first.
        QCOMPARE(set.RecordCount(), 2);
        QCOMPARE(set.CurrentRow(), 0);
    }

    // Reaching an end and trying to go past it are separate steps. With three rows, "NN" stops on
    // row 2 with Eof still false; a third N stays there, sets Eof and scrolls once more; the
    // fourth and fifth do nothing, so "NNNNN" also counts 3.
    void cursorEnds_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("bof");
        QTest::addColumn<bool>("eof");
        QTest::addColumn<int>("scrolls");

        QTest::newRow("opened") << 3 << "" << 0 << true << false << 0;
        // First scrolls even when the cursor is already on the first row, and on an empty set too,
        // as the "empty first" row shows.
        QTest::newRow("first always scrolls") << 3 << "FF" << 0 << true << false << 2;
        QTest::newRow("next to the last row") << 3 << "NN" << 2 << false << false << 2;
        QTest::newRow("next on the last row scrolls once more")
            << 3 << "NNN" << 2 << false << true << 3;
        QTest::newRow("then no more") << 3 << "NNNNN" << 2 << false << true << 3;
        QTest::newRow("prior right after opening does nothing")
            << 3 << "P" << 0 << true << false << 0;
        // N goes to row 1, the first P back to row 0, and the second P stays but scrolls, giving
        // 3. Right after opening Bof is already true, which is why a lone P counts nothing.
        QTest::newRow("prior on the first row scrolls once more")
            << 3 << "NPP" << 0 << true << false << 3;
        QTest::newRow("then no more again") << 3 << "NPPP" << 0 << true << false << 3;
        // Last sets Eof at once, unlike arriving at the same row with Next.
        QTest::newRow("last") << 3 << "L" << 2 << false << true << 1;
        QTest::newRow("last then prior") << 3 << "LP" << 1 << false << false << 2;
        QTest::newRow("single row next") << 1 << "NN" << 0 << false << true << 1;
        // Without rows the current row is -1 and both ends are true together.
        QTest::newRow("empty first") << 0 << "F" << -1 << true << true << 1;
        QTest::newRow("empty next and prior") << 0 << "NP" << -1 << true << true << 0;
    }

    void cursorEnds() {
        QFETCH(int, rows);
        QFETCH(QString, moves);
        QFETCH(int, row);
        QFETCH(bool, bof);
        QFETCH(bool, eof);
        QFETCH(int, scrolls);
        TClientDataSet set;
        set.DeclareFields(flightFields());
        set.SetData(flightPacket(rows));
        int seen = 0;
        // Counting starts after the assignment, whose own scroll is not part of the expected
        // numbers.
        set.AfterScroll = [&seen](TDataSet*) { ++seen; };
        walk(set, moves);
        QCOMPARE(set.CurrentRow(), row);
        QCOMPARE(set.Bof(), bof);
        QCOMPARE(set.Eof(), eof);
        QCOMPARE(seen, scrolls);
    }

    void emptyAndCloseRaiseNothing() {
        TClientDataSet set;
        set.DeclareFields(flightFields());
        set.SetData(flightPacket(2));
        // Leaves a change in the log, so the zero ChangeCount after EmptyDataSet shows that
        // emptying discards pending changes. The handlers are attached later so this deletion is
        // not counted.
        set.Delete();
        int events = 0;
        set.AfterScroll = [&events](TDataSet*) { ++events; };
        set.AfterDelete = [&events](TDataSet*) { ++events; };
        connect(&set, &TDataSet::RowRemoved, this, [&events] { ++events; });

        set.EmptyDataSet();
        QVERIFY(set.Active());
        QVERIFY(set.IsEmpty());
        QCOMPARE(set.ChangeCount(), 0);
        // With no current record a field reads as empty text and does not throw.
        QCOMPARE(set.FieldByName(QStringLiteral("NRVOO"))->AsString(), QString());

        set.SetData(flightPacket(2));
        // The assignment just above raised a scroll; the counter goes back to zero so that only
        // Close is measured.
        events = 0;
        set.Close();
        QVERIFY(!set.Active());
        QVERIFY(set.IsEmpty());
        QCOMPARE(set.RecordCount(), 0);
        QVERIFY(set.Data().isNull());
        QCOMPARE(events, 0);
        // Emptying needs an open set, and Close has just ended that.
        QVERIFY_THROWS_EXCEPTION(Error, set.EmptyDataSet());
    }

    void eventExceptionsReachTheCaller_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("after post") << "post";
        QTest::newRow("after delete") << "delete";
        QTest::newRow("after scroll on first") << "first";
        QTest::newRow("after scroll on move") << "move";
    }

    // An exception thrown in a handler must come out of the call that raised the event, and the
    // set must not be stuck in an editing state. For "post" this means the set is back in Browse
    // although AfterPost failed.
    void eventExceptionsReachTheCaller() {
        QFETCH(QString, operation);
        TClientDataSet set;
        set.DeclareFields(flightFields());
        set.SetData(flightPacket(3));
        const auto raise = [](TDataSet*) { throw Error(QStringLiteral("recusado")); };
        set.AfterPost = raise;
        set.AfterDelete = raise;
        set.AfterScroll = raise;
        const auto act = [&] {
            if (operation == QLatin1String("post")) {
                set.Edit();
                set.FieldByName(QStringLiteral("NRVOO"))->SetAsString(QStringLiteral("Z"));
                set.Post();
            } else if (operation == QLatin1String("delete")) {
                set.Delete();
            } else if (operation == QLatin1String("first")) {
                set.First();
            } else {
                set.MoveTo(2);
            }
        };
        QVERIFY_THROWS_EXCEPTION(Error, act());
        QCOMPARE(set.GetState(), TDataSet::State::Browse);
    }

    void fieldMisuse() {
        TClientDataSet set;
        set.DeclareFields({{QStringLiteral("NRVOO"), FieldType::String, 5},
                           {QStringLiteral("QT"), FieldType::Float, 0, {}, true, 0, {}, true}});
        try {
            set.FieldByName(QStringLiteral("NOPE"));
            QFAIL("unknown field found");
        } catch (const Error& error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(QLatin1String("NOPE")));
        }
        DataPacket packet;
        packet.fields = {{QStringLiteral("NRVOO"), FieldType::String, 5},
                         {QStringLiteral("QT"), FieldType::Float}};
        packet.rows = {PacketRow{RowState::Unmodified, {Variant("A"), Variant(1.0)}, {}}};
        set.SetData(packet);
        // The same field pointer is used through Edit, the failed Post and Cancel, so the field
        // object has to survive all of them.
        TField* quantity = set.FieldByName(QStringLiteral("QT"));
        QVERIFY_THROWS_EXCEPTION(Error, quantity->SetAsFloat(2.0)); // not editing
        set.Edit();
        QVERIFY_THROWS_EXCEPTION(Error, quantity->SetValue(Variant("texto")));
        // Text is taken only if the whole of it is a number; the leading 1 is not enough.
        QVERIFY_THROWS_EXCEPTION(Error, quantity->SetAsString(QStringLiteral("1x")));
        // A null is accepted by the field itself; the required rule is applied only at Post.
        quantity->SetValue(Variant());
        QVERIFY_THROWS_EXCEPTION(Error, set.Post()); // required
        // The refused Post leaves the edit pending, and Cancel drops it: the value is 1.0 again
        // and no change is logged.
        set.Cancel();
        QCOMPARE(quantity->AsFloat(), 1.0);
        QCOMPARE(set.ChangeCount(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_datasnap_clientdataset)
#include "tst_clientdataset.moc"
