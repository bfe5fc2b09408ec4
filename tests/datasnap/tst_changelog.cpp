// The change log of a client data set, driven by sequences of operations on a set loaded
// with the rows a, b, c.
#include "datalayerpackets.h"

#include <QTest>

using namespace wire;
using namespace datasnap;

namespace {

// Operations: "e1=x" edits row 1 to x; "a=x" appends x; "i1=x" inserts x before row 1;
// "d1" deletes row 1; "m" merges; "c" cancels updates; "E" empties; "L" reloads a, b, c;
// "off" / "on" switch logging.
void run(TClientDataSet& set, const QString& script) {
    // Each operation is a letter, a row and a value: "i1=x" gives row 1 and value "x". Where no
    // number follows the letter, as in "a=x" or "off", the row comes out as 0 and is not used.
    for (const QString& op : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString value = op.section(QLatin1Char('='), 1);
        const int row = op.mid(1).section(QLatin1Char('='), 0, 0).toInt();
        if (op == QLatin1String("m")) {
            set.MergeChangeLog();
        } else if (op == QLatin1String("c")) {
            set.CancelUpdates();
        } else if (op == QLatin1String("E")) {
            set.EmptyDataSet();
        } else if (op == QLatin1String("L")) {
            set.SetData(dstest::namesPacket({"a", "b", "c"}));
        } else if (op == QLatin1String("off") || op == QLatin1String("on")) {
            set.SetLogChanges(op == QLatin1String("on"));
        } else if (op.startsWith(QLatin1Char('d'))) {
            set.MoveTo(row);
            set.Delete();
        } else {
            // Whatever was not matched above ends up here, and what starts with neither "a" nor
            // "i" is taken as an edit. A mistyped operation therefore changes a row instead of
            // failing.
            if (op.startsWith(QLatin1Char('a'))) {
                set.Append();
            } else {
                // Insert and Edit work on the current row, so the move must come first; Append
                // needs no position.
                set.MoveTo(row);
                op.startsWith(QLatin1Char('i')) ? set.Insert() : set.Edit();
            }
            set.FieldByName(QStringLiteral("NAME"))->SetAsString(value);
            set.Post();
        }
    }
}

// Writes the delta as short text in packet order, such as "D:a,M:c>x,I:y", so that one string
// comparison covers the state, old value and new value of each row.
QString describeDelta(const Variant& delta) {
    const DataPacket& packet = delta.toPacket();
    QStringList entries;
    for (const PacketRow& row : packet.rows) {
        const QString now = row.values.at(0).toString();
        // A row without an earlier version, such as an inserted one, has an empty original list,
        // which must not be indexed.
        const QString before = row.original.isEmpty() ? QString() : row.original.at(0).toString();
        switch (row.state) {
        case RowState::Inserted:
            entries.append(QStringLiteral("I:") + now);
            break;
        case RowState::Modified:
            entries.append(QStringLiteral("M:%1>%2").arg(before, now));
            break;
        case RowState::Deleted:
            // A deleted row carries its last content as well as its original. The longer form
            // appears when it was edited first: b changed to x and then deleted reads "D:b>x".
            entries.append(before == now ? QStringLiteral("D:") + before
                                         : QStringLiteral("D:%1>%2").arg(before, now));
            break;
        case RowState::Unmodified:
            entries.append(QStringLiteral("U:") + now);
            break;
        }
    }
    return entries.join(QLatin1Char(','));
}

} // namespace

// Checks the log from outside, through the change count, the visible rows, the delta and the order
// of notifications. The second test settles the log while the set is still inside Delete.
class tst_datasnap_changelog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sequences_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("changeCount");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("delta");
        // Notation for what the set announces: "~1" row 1 changed, "+3" row inserted at 3, "-0"
        // row 0 removed, "R" content reset, "P" AfterPost, "D" AfterDelete.
        QTest::addColumn<QString>("events");

        QTest::newRow("nothing") << "" << 0 << "a,b,c"
                                 << ""
                                 << "";
        QTest::newRow("edit") << "e1=x" << 1 << "a,x,c"
                              << "M:b>x"
                              << "~1 P";
        // The second edit updates the entry already logged, so the original stays b and the value
        // x between them leaves no trace in the delta. The notifications still come twice.
        QTest::newRow("edit twice is one change") << "e1=x e1=y" << 1 << "a,y,c"
                                                  << "M:b>y"
                                                  << "~1 P ~1 P";
        QTest::newRow("append") << "a=y" << 1 << "a,b,c,y"
                                << "I:y"
                                << "+3 P";
        QTest::newRow("insert before first") << "i0=y" << 1 << "y,a,b,c"
                                             << "I:y"
                                             << "+0 P";
        // The new row lands at index 3, and deleting it removes its log entry, since nothing is
        // left to tell the server. Both steps are still announced.
        QTest::newRow("inserted then deleted leaves nothing") << "a=y d3" << 0 << "a,b,c"
                                                              << ""
                                                              << "+3 P -3 D";
        QTest::newRow("edited insert stays an insert") << "a=y e3=z" << 1 << "a,b,c,z"
                                                       << "I:z"
                                                       << "+3 P ~3 P";
        QTest::newRow("delete") << "d0" << 1 << "b,c"
                                << "D:a"
                                << "-0 D";
        QTest::newRow("edited then deleted keeps the original") << "e1=x d1" << 1 << "a,c"
                                                                << "D:b>x"
                                                                << "~1 P -1 D";
        // Step by step: the edit gives a,b,x, the deletion b,x, and y is appended at index 2,
        // hence "+2". The delta follows row position, not the order of operations: the deleted a
        // comes first although c was edited before it.
        QTest::newRow("several kinds") << "e2=x d0 a=y" << 3 << "b,x,y"
                                       << "D:a,M:c>x,I:y"
                                       << "~2 P -0 D +2 P";
        QTest::newRow("merge keeps rows, no events") << "e1=x d0 m" << 0 << "x,c"
                                                     << ""
                                                     << "~1 P -0 D";
        // However many changes are undone, cancelling announces a single reset, and the deleted a
        // returns to its old place at the front.
        QTest::newRow("cancel restores order") << "e1=x d0 a=y c" << 0 << "a,b,c"
                                               << ""
                                               << "~1 P -0 D +2 P R";
        // The merge makes x the accepted value, so cancelling brings back the deleted a but not b.
        QTest::newRow("cancel goes back to the merge") << "e1=x m d0 c" << 0 << "a,x,c"
                                                       << ""
                                                       << "~1 P -0 D R";
        QTest::newRow("cancel with empty log does nothing") << "c" << 0 << "a,b,c"
                                                            << ""
                                                            << "";
        QTest::newRow("change after merge") << "e1=x m e1=y" << 1 << "a,y,c"
                                            << "M:x>y"
                                            << "~1 P ~1 P";
        QTest::newRow("empty discards the log") << "e1=x E" << 0 << ""
                                                << ""
                                                << "~1 P R";
        // The single R comes from emptying. That also cleared the log, so the cancel has nothing
        // to undo and announces nothing.
        QTest::newRow("empty then cancel stays empty") << "d0 E c" << 0 << ""
                                                       << ""
                                                       << "-0 D R";
        QTest::newRow("reload discards the log") << "e1=x L" << 0 << "a,b,c"
                                                 << ""
                                                 << "~1 P R";
        // With logging off the rows change and the notifications come just as with it on, but
        // nothing is counted and the cancel has no effect.
        QTest::newRow("log off records nothing") << "off e1=x d0 a=y c" << 0 << "x,c,y"
                                                 << ""
                                                 << "~1 P -0 D +2 P";
        // The edit was logged and goes back to b; y was added while logging was off and so stays
        // as the fourth row.
        QTest::newRow("unlogged change survives cancel") << "e1=x off a=y on c" << 0 << "a,b,c,y"
                                                         << ""
                                                         << "~1 P +3 P R";
    }

    void sequences() {
        QFETCH(QString, script);
        QFETCH(int, changeCount);
        QFETCH(QString, rows);
        QFETCH(QString, delta);
        QFETCH(QString, events);

        TClientDataSet set;
        dstest::declareName(set);
        // The rows are loaded before the handlers are attached, so the reset from this load is not
        // among the recorded events.
        set.SetData(dstest::namesPacket({"a", "b", "c"}));

        // Callbacks and signals write to one list, which lets the test check their order among
        // each other: the row signal comes before AfterPost or AfterDelete.
        QStringList seen;
        set.AfterPost = [&seen](TDataSet*) { seen.append(QStringLiteral("P")); };
        set.AfterDelete = [&seen](TDataSet*) { seen.append(QStringLiteral("D")); };
        connect(&set, &TDataSet::RowsChanged, this,
                [&seen](int first, int) { seen.append(QStringLiteral("~%1").arg(first)); });
        connect(&set, &TDataSet::RowInserted, this,
                [&seen](int row) { seen.append(QStringLiteral("+%1").arg(row)); });
        connect(&set, &TDataSet::RowRemoved, this,
                [&seen](int row) { seen.append(QStringLiteral("-%1").arg(row)); });
        connect(&set, &TDataSet::ContentReset, this, [&seen] { seen.append(QStringLiteral("R")); });

        run(set, script);

        QCOMPARE(set.ChangeCount(), changeCount);
        QCOMPARE(dstest::names(set), rows);
        QCOMPARE(describeDelta(set.Delta()), delta);
        // The packet must be marked as a delta even when it has no rows, as after a merge.
        QVERIFY(set.Delta().toPacket().delta);
        QCOMPARE(seen.join(QLatin1Char(' ')), events);
        // No operation may close the set, not even emptying it.
        QVERIFY(set.Active());
    }

    // Settling the log from inside the events, as screens do.
    void settlingInsideEvents_data() {
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("rows");
        QTest::newRow("accepted: merged") << false << "b,c";
        QTest::newRow("refused: cancelled, row back") << true << "a,b,c";
    }

    void settlingInsideEvents() {
        QFETCH(bool, refuse);
        QFETCH(QString, rows);
        TClientDataSet set;
        dstest::declareName(set);
        set.SetData(dstest::namesPacket({"a", "b", "c"}));
        int sentChanges = 0;
        // Stands in for a screen that sends its changes as soon as a row is deleted: it reads the
        // delta, then merges on success or cancels on refusal.
        set.AfterDelete = [&](TDataSet*) {
            try {
                // The deletion is already in the log when AfterDelete runs, so the delta holds one
                // row here.
                sentChanges = set.Delta().toPacket().rows.size();
                if (refuse) {
                    throw Error(QStringLiteral("recusado"));
                }
                set.MergeChangeLog();
            } catch (...) {
                // Cancelling before the rethrow puts the row back by the time the caller sees the
                // error.
                set.CancelUpdates();
                throw;
            }
        };
        if (refuse) {
            // The handler's exception must pass out through Delete to its caller. No MoveTo is
            // needed: after loading, the current row is the first, which is why a is the one
            // deleted.
            QVERIFY_THROWS_EXCEPTION(Error, set.Delete());
        } else {
            set.Delete();
        }
        QCOMPARE(sentChanges, 1);
        // Either way the log ends empty; the rows alone tell acceptance from refusal.
        QCOMPARE(set.ChangeCount(), 0);
        QCOMPARE(dstest::names(set), rows);
    }
};

QTEST_GUILESS_MAIN(tst_datasnap_changelog)
#include "tst_changelog.moc"
