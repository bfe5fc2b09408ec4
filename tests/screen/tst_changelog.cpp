// Rows posted or deleted by other code: the change log settled at once (a deleted flight
// sent to the server first), the local cache refreshed once per settlement, and the two
// whole-list reloads.
#include "Cli_mac07000/unit.h"
#include "screenfixture.h"
#include "vcl/exceptions.h"
#include "velmora/busyanimation.h"
#include "velmora/localcache.h"

#include <QTest>

namespace {

const QDateTime takeoff(QDate(2026, 3, 2), QTime(6, 15));

// Three flights loaded, the first one current, and a counter that goes up with each refresh of the
// local cache. The field f has to come before form, whose initialiser uses it.
struct Loaded {
    ScreenFixture f;
    TfrmCanProgServ* form;
    int refreshes = 0;
    Loaded() : form(f.open()) {
        f.scriptProgramme(
            QStringLiteral("0000000007"),
            {{QStringLiteral("1001"), QStringLiteral("GRU"), QStringLiteral("REC"), takeoff},
             {QStringLiteral("1002"), QStringLiteral("REC"), QStringLiteral("GRU"),
              takeoff.addDays(1)},
             {QStringLiteral("1003"), QStringLiteral("GRU"), QStringLiteral("POA"),
              takeoff.addDays(2)}});
        f.enterFilter(QStringLiteral("7"));
        // Registered after the load, so refreshes starts from 0 for the test itself. The callback
        // holds this, which ties the registration to the lifetime of the object.
        velmora::RegisterLocalCache(QStringLiteral("teste"), [this] { ++refreshes; });
        f.server.clearRecords();
    }
    // Runs also when a failed comparison leaves the test early. Without it the registry would keep
    // a callback to a destroyed Loaded, and the next settlement would call it.
    ~Loaded() { velmora::UnregisterLocalCache(QStringLiteral("teste")); }
};

} // namespace

// The tests change the datasets directly, as other code would, and then look at the same traces:
// the length of the change log, the number of rows, the refresh counter and the busy depth. An
// exception in the settlement comes out of the very Delete or Post that caused it.
class tst_screen_changelog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aDeletedFlightGoesToTheServerThenMerges() {
        Loaded l;
        int busyDuringCall = -1;
        l.f.server.on(QStringLiteral("SetVooProgServ"), [&](const support::RecordedCall&) {
            busyDuringCall = velmora::BusyDepth();
            return support::Reply::Ok();
        });
        l.form->cdsVooProgServ->MoveTo(1);
        // Row 1 is flight 1002. Clearing after the move drops whatever the move itself sent, so
        // the record starts with the delete.
        l.f.server.clearRecords();
        l.form->cdsVooProgServ->Delete();

        const auto sent = l.f.server.callsTo(QStringLiteral("SetVooProgServ"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].args.size(), 1);
        const wire::DataPacket& delta = sent[0].args[0].toPacket();
        QVERIFY(delta.delta);
        // Just the change travels, not the list: one deleted row out of three flights.
        QCOMPARE(delta.rows.size(), 1);
        QCOMPARE(delta.rows[0].state, wire::RowState::Deleted);
        // The flight number is read from the row's original values, at the position found by
        // column name, so the check does not depend on the column order.
        QCOMPARE(delta.rows[0].original.at(delta.indexOf(QStringLiteral("NRVOO"))).toString(),
                 QStringLiteral("1002"));
        QCOMPARE(busyDuringCall, 1);
        // Once the server accepts, the log is merged: no pending change, 3 - 1 = 2 rows and a
        // single refresh.
        QCOMPARE(l.form->cdsVooProgServ->ChangeCount(), 0);
        QCOMPARE(l.form->cdsVooProgServ->RecordCount(), 2);
        QCOMPARE(l.refreshes, 1);
        QCOMPARE(velmora::BusyDepth(), 0);
    }

    void aRefusedDeleteBringsTheRowBack() {
        Loaded l;
        l.f.server.on(QStringLiteral("SetVooProgServ"), [](const support::RecordedCall&) {
            return support::Reply::Refusal(QStringLiteral("Exclusão não permitida."));
        });
        // The refusal text is shown first and then EAbort, the VCL's silent exception, leaves
        // Delete. The caller's code stops without a second message.
        QVERIFY_THROWS_EXCEPTION(vcl::EAbort, l.form->cdsVooProgServ->Delete());
        QCOMPARE(l.f.messages(), QStringList{QStringLiteral("Exclusão não permitida.")});
        QCOMPARE(l.form->cdsVooProgServ->RecordCount(), 3);
        QCOMPARE(l.form->cdsVooProgServ->ChangeCount(), 0);
        // The delete was undone, so nothing has changed that a cache would need to pick up.
        QCOMPARE(l.refreshes, 0);
        QCOMPARE(velmora::BusyDepth(), 0);
    }

    // The fourth combination, a deleted flight, is left out because that one does go to the
    // server, as the first test checks.
    void localChangesMergeWithoutTheServer_data() {
        QTest::addColumn<bool>("flights");
        QTest::addColumn<bool>("remove");
        QTest::newRow("posted flight") << true << false;
        QTest::newRow("posted class") << false << false;
        QTest::newRow("deleted class") << false << true;
    }
    void localChangesMergeWithoutTheServer() {
        QFETCH(bool, flights);
        QFETCH(bool, remove);
        Loaded l;
        datasnap::TClientDataSet* set = flights ? l.form->cdsVooProgServ : l.form->cdsSiglaComp;
        const int rows = set->RecordCount();
        if (remove) {
            set->Delete();
        } else {
            set->Edit();
            // Which field is changed does not matter here; the edit just has to leave an entry in
            // the log when it is posted.
            set->Fields().first()->SetAsString(QStringLiteral("X"));
            set->Post();
        }
        QCOMPARE(set->ChangeCount(), 0);
        // A delete takes one row away; an edit keeps the count.
        QCOMPARE(set->RecordCount(), remove ? rows - 1 : rows);
        QVERIFY(l.f.server.callsTo(QStringLiteral("SetVooProgServ")).isEmpty());
        QCOMPARE(l.refreshes, 1);
        QCOMPARE(velmora::BusyDepth(), 0);
    }

    // With logging off a delete leaves no entry, so there is nothing to settle: even a deleted
    // flight causes neither a server call nor a refresh.
    void anUnloggedChangeSettlesNothing() {
        Loaded l;
        l.form->cdsVooProgServ->SetLogChanges(false);
        l.form->cdsVooProgServ->Delete();
        QVERIFY(l.f.server.callsTo(QStringLiteral("SetVooProgServ")).isEmpty());
        QCOMPARE(l.refreshes, 0);
    }

    void aFailedRefreshKeepsTheMerge() {
        Loaded l;
        // Uses the name Loaded registered, so the destructor removes this callback too.
        velmora::RegisterLocalCache(QStringLiteral("teste"), [] {
            throw vcl::Exception(QStringLiteral("Cache indisponível."));
        });
        l.form->cdsSiglaComp->Edit();
        l.form->cdsSiglaComp->Fields().first()->SetAsString(QStringLiteral("J"));
        // The refresh comes after the merge. Its exception reaches the caller of Post, but the log
        // is already empty and the new value J stays.
        QVERIFY_THROWS_EXCEPTION(vcl::Exception, l.form->cdsSiglaComp->Post());
        QCOMPARE(l.form->cdsSiglaComp->ChangeCount(), 0);
        QCOMPARE(l.form->cdsSiglaComp->Fields().first()->AsString(), QStringLiteral("J"));
        QCOMPARE(velmora::BusyDepth(), 0);
    }

    void reloadsCallWithoutArguments() {
        Loaded l;
        // Takes the place of the answer scripted by Loaded, so the reload brings one flight, 2001,
        // instead of three.
        l.f.server.on(QStringLiteral("GetVooProgServ"), [](const support::RecordedCall&) {
            return support::Reply::Ok(fixture::Flights(
                QStringLiteral("0000000007"),
                {{QStringLiteral("2001"), QStringLiteral("GRU"), QStringLiteral("SSA"), takeoff}}));
        });
        l.form->GetVooProgServ();
        l.form->GetSiglaComp();
        const auto calls = l.f.server.calls();
        // Two reloads give three calls: reloading the flights makes flight 2001 current, and the
        // screen asks for its breakdown by itself before the explicit GetSiglaComp() runs.
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[0].method, QStringLiteral("GetVooProgServ"));
        QVERIFY(calls[0].args.isEmpty());
        QCOMPARE(calls[1].method, QStringLiteral("GetSiglaComp"));
        // value(3) yields an empty variant when the list is shorter, so a missing argument fails
        // the comparison instead of reading past the end.
        QCOMPARE(calls[1].args.value(3).toString(), QStringLiteral("2001"));
        QCOMPARE(calls[2].method, QStringLiteral("GetSiglaComp"));
        QVERIFY(calls[2].args.isEmpty());
        QCOMPARE(l.form->cdsVooProgServ->RecordCount(), 1);
        // Three letters, four spaces and four digits make the 11 characters compared; the caption
        // now describes the new flight.
        QCOMPARE(l.form->lblVooTrecho->Caption().left(11), QStringLiteral("ASL    2001"));
        QCOMPARE(velmora::BusyDepth(), 0);
    }

    void aFailedReloadLeavesTheList() {
        Loaded l;
        l.f.server.on(QStringLiteral("GetVooProgServ"), [](const support::RecordedCall&) {
            return support::Reply::Failure(QStringLiteral("EArgumentCount"),
                                           QStringLiteral("Número de argumentos inválido."));
        });
        // The error goes to the caller, and the three old rows stay because the list is not given
        // up before an answer has arrived.
        QVERIFY_THROWS_EXCEPTION(wire::Error, l.form->GetVooProgServ());
        QCOMPARE(l.form->cdsVooProgServ->RecordCount(), 3);
        QCOMPARE(velmora::BusyDepth(), 0);
    }
};

QTEST_MAIN(tst_screen_changelog)
#include "tst_changelog.moc"
