// The table model over a data set, checked by Qt's model tester through every kind of
// change the set can make.
#include "datalayerpackets.h"
#include "datasnap/datasource.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace wire;
using namespace datasnap;

// Tests drive a client data set directly and read the outcome through the table model that its
// data source hands out. Changes made on the set must arrive in the model as row counts, cell
// texts and signals, and a row chosen on the model must move the set in turn. Spies are created at
// the point where counting should begin, so earlier signals stay out of the figures. Within a test
// the steps share one set, and the expected rows depend on what the previous steps left there.
class tst_datasnap_datasetmodel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsEveryChange() {
        TClientDataSet set;
        TDataSource source(&set);
        DataSetModel* model = source.Model();
        // The tester is attached while the set still has no fields, so it also watches the columns
        // arrive. In QtTest mode a broken model rule counts as a test failure.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The first field has a label and the second has none, so the header shows "Nome" for one
        // and falls back to the field name "QT" for the other. The name role must give "NAME"
        // despite the label.
        set.DeclareFields({{QStringLiteral("NAME"), FieldType::String, 10, QStringLiteral("Nome")},
                           {QStringLiteral("QT"), FieldType::Float}});
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("QT"));
        QCOMPARE(model->headerData(0, Qt::Horizontal, DataSetModel::FieldNameRole).toString(),
                 QStringLiteral("NAME"));

        DataPacket packet;
        packet.fields = {{QStringLiteral("NAME"), FieldType::String, 10},
                         {QStringLiteral("QT"), FieldType::Float}};
        for (const char* name : {"a", "b", "c"}) {
            packet.rows.append(PacketRow{RowState::Unmodified, {Variant(name), Variant(2.5)}, {}});
        }
        set.SetData(packet);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("b"));
        // Compared with the field's own text rather than a literal, so the check holds under
        // whatever decimal separator is in force. The rows all hold 2.5, so it doesn't matter
        // which one is current.
        QCOMPARE(model->index(1, 1).data().toString(),
                 set.FieldByName(QStringLiteral("QT"))->AsString());

        set.Append();
        set.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("d"));
        set.Post();
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->index(3, 0).data().toString(), QStringLiteral("d"));

        // Created after the append, so the count below covers only the move, the edit, the
        // assignment and the post, which together must announce one change.
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        set.MoveTo(0);
        set.Edit();
        set.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("z"));
        set.Post();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("z"));

        // The rows are now z, b, c, d, so index 2 is c and its removal leaves z, b, d.
        set.MoveTo(2);
        set.Delete();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(dstest::names(set), QStringLiteral("z,b,d"));

        // Undoes the append, the edit and the deletion together. The count is 3 both before and
        // after, so the first cell going from z back to a is what shows the undo.
        set.CancelUpdates();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("a"));

        set.EmptyDataSet();
        QCOMPARE(model->rowCount(), 0);
        // Loads rows again so that closing has something to take away from the model.
        set.SetData(packet);
        set.Close();
        QCOMPARE(model->rowCount(), 0);
    }

    void currentRow() {
        TClientDataSet set;
        dstest::declareName(set);
        TDataSource source(&set);
        DataSetModel* model = source.Model();
        // Listening starts before the load, because opening on the first record must itself be
        // reported as row 0.
        QSignalSpy current(model, &DataSetModel::CurrentRowChanged);

        set.SetData(dstest::namesPacket({"a", "b", "c"}));
        QCOMPARE(current.size(), 1);
        QCOMPARE(current.takeFirst().at(0).toInt(), 0);

        QStringList scrolled;
        // Set after the load, so the list holds only later moves. Reading the name inside the
        // handler proves that the set already stands on the new record when it is told of the
        // move.
        set.AfterScroll = [&scrolled](TDataSet* moved) {
            scrolled.append(moved->FieldByName(QStringLiteral("NAME"))->AsString());
        };
        model->MoveToRow(2);
        QCOMPARE(model->CurrentRow(), 2);
        QCOMPARE(scrolled, QStringList{QStringLiteral("c")});
        QCOMPARE(current.takeFirst().at(0).toInt(), 2);

        // Here the move starts from the set, going from row 2 to 1, and the model must report it
        // just as it does its own.
        set.Prior();
        QCOMPARE(current.takeFirst().at(0).toInt(), 1);

        // An error raised by the scroll handler must pass through the model to whoever asked for
        // the move, not be swallowed on the way.
        set.AfterScroll = [](TDataSet*) { throw Error(QStringLiteral("recusado")); };
        QVERIFY_THROWS_EXCEPTION(Error, model->MoveToRow(0));
    }

    // New rows reach views as rows, so they keep their columns; only new fields reset. The
    // rows both contents have are announced as changed, the rest as inserted or removed.
    void newRowsAreRowsNotAReset() {
        TClientDataSet set;
        dstest::declareName(set);
        TDataSource source(&set);
        DataSetModel* model = source.Model();
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spies come after the field declaration, so the reset it causes isn't counted and the
        // total after the steps can be zero.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        // Takes the oldest signal out of the spy and writes its rows as "first-last". Since only
        // one is taken, a surplus signal would stay behind and upset a later step.
        const auto range = [](QSignalSpy& spy) {
            if (spy.isEmpty()) {
                return QStringLiteral("none");
            }
            const QList<QVariant> signal = spy.takeFirst();
            // A dataChanged signal begins with two indexes, while the row signals begin with a
            // parent index and two integers. The second argument therefore tells which form this
            // is.
            if (signal.at(0).canConvert<QModelIndex>() && signal.at(1).canConvert<QModelIndex>()) {
                return QStringLiteral("%1-%2")
                    .arg(signal.at(0).toModelIndex().row())
                    .arg(signal.at(1).toModelIndex().row());
            }
            return QStringLiteral("%1-%2").arg(signal.at(1).toInt()).arg(signal.at(2).toInt());
        };
        struct Step {
            QStringList names; // empty: EmptyDataSet
            const char* removed;
            const char* inserted;
            const char* changed;
        };
        // Each step is measured against the rows of the one before. Going from three rows to two
        // removes row 2 and changes 0-1; going from two to four inserts 2-3 and changes 0-1.
        const Step steps[] = {
            {{"a", "b", "c"}, "none", "0-2", "none"},
            {{"x", "y"}, "2-2", "none", "0-1"},
            {{"p", "q", "r", "s"}, "none", "2-3", "0-1"},
            {{"k", "l", "m", "n"}, "none", "none", "0-3"},
            {{}, "0-3", "none", "none"},
        };
        for (const Step& step : steps) {
            if (step.names.isEmpty()) {
                set.EmptyDataSet();
            } else {
                set.SetData(dstest::namesPacket(step.names));
            }
            QCOMPARE(range(removed), QLatin1String(step.removed));
            QCOMPARE(range(inserted), QLatin1String(step.inserted));
            QCOMPARE(range(changed), QLatin1String(step.changed));
            QCOMPARE(model->rowCount(), step.names.size());
            for (int row = 0; row < step.names.size(); ++row) {
                QCOMPARE(model->index(row, 0).data().toString(), step.names.at(row));
            }
        }
        QCOMPARE(resets.size(), 0);

        set.Close();
        // Closing and declaring the fields anew must add up to exactly one reset, even though the
        // declaration is the same as before.
        dstest::declareName(set);
        QCOMPARE(resets.size(), 1);
    }

    void outlivesItsDataSet() {
        // Allocated on the heap so that it can be destroyed while the source and its model are
        // still in use.
        auto* set = new TClientDataSet;
        dstest::declareName(*set);
        set->SetData(dstest::namesPacket({"a"}));
        TDataSource source(set);
        QAbstractItemModelTester tester(source.Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(source.Model()->rowCount(), 1);
        // Afterwards the model must answer as an empty table with no current row, and the tester
        // checks the way it gets there.
        delete set;
        QCOMPARE(source.Model()->rowCount(), 0);
        QCOMPARE(source.Model()->columnCount(), 0);
        QCOMPARE(source.Model()->CurrentRow(), -1);
    }
};

QTEST_MAIN(tst_datasnap_datasetmodel)
#include "tst_datasetmodel.moc"
