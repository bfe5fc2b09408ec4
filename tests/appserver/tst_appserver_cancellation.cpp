// Cancelling a programme and deleting flights through the server binary: what succeeds,
// what is refused with nothing changed, and concurrent cancellations of one programme.
#include "methodanswer.h"
#include "servertestcase.h"
#include "wireclient.h"

#include "datasnap/clientdataset.h"

#include <QSqlQuery>
#include <QTest>

namespace {

using wire::FieldType;

// The flights list as the desk declares it.
const QList<datasnap::FieldDef> deskFlightFields{
    {"NMCIA", FieldType::String, 50},    {"NRVOO", FieldType::String, 5},
    {"CDBASEORI", FieldType::String, 4}, {"CDBASEDES", FieldType::String, 4},
    {"SGBASEDES", FieldType::String, 5}, {"SGBASEORI", FieldType::String, 5},
    {"DTDECOLVOO", FieldType::DateTime}, {"VRPEROCUPACAO", FieldType::Float},
    {"QTDIASPROD", FieldType::Float},    {"CDFILIAL", FieldType::String, 4},
    {"SGCIA", FieldType::String, 5},     {"NRPROGSERV", FieldType::String, 10},
    {"CDCIA", FieldType::String, 4},     {"CDTRECHO", FieldType::String, 4}};

enum class Change { DeleteFirst, DeleteAll, EditFirst };

} // namespace

class tst_appserver_cancellation : public ServerTestCase {
    Q_OBJECT

public:
    tst_appserver_cancellation() : ServerTestCase(QStringLiteral("cancellation")) {}

private Q_SLOTS:
    void cancelsAPendingProgramme() {
        const MethodAnswer answer =
            answerOf(client_.call("SetVooProgServ", {"GRU", "0101", "0000000001"}));
        QVERIFY(answer.succeeded());
        QVERIFY(answer.payload.isNull());
        QCOMPARE(backend_->database->status("GRU", "0000000001"), QStringLiteral("C"));
        QCOMPARE(backend_->database->status("GRU", "0000000002"), QStringLiteral("P"));
        // No longer offered, and its flights are gone from the desk's list.
        const MethodAnswer listed =
            answerOf(client_.call("GetProgServico", {"GRU", "ATL", "", "T"}));
        QCOMPARE(listed.rows().size(), 2);
        QVERIFY(answerOf(client_.call("GetVooProgServ", {"GRU", "0101", "0000000001"}))
                    .rows()
                    .isEmpty());
        QVERIFY(answerOf(client_.call("SetVooProgServ", {"GRU", "0101", "0000000001"})).refused());
    }

    void refusedCancellationsChangeNothing_data() {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("number");
        QTest::newRow("already cancelled") << "GRU"
                                           << "0101"
                                           << "0000000003";
        QTest::newRow("unknown") << "GRU"
                                 << "0101"
                                 << "0000000099";
        QTest::newRow("another branch's") << "GRU"
                                          << "0101"
                                          << "0000000005";
        QTest::newRow("another company's code") << "GRU"
                                                << "0102"
                                                << "0000000001";
        QTest::newRow("empty key") << ""
                                   << ""
                                   << "";
    }
    void refusedCancellationsChangeNothing() {
        QFETCH(QString, branch);
        QFETCH(QString, company);
        QFETCH(QString, number);
        const QString before = backend_->database->snapshot();
        QVERIFY(answerOf(client_.call("SetVooProgServ", {branch, company, number})).refused());
        QCOMPARE(backend_->database->snapshot(), before);
    }

    // Desks cancelling the same programme at the same moment: exactly one succeeds, the
    // others are told it is no longer pending.
    void concurrentCancellationsLetOneWin() {
        constexpr int desks = 4;
        for (int round = 0; round < 15; ++round) {
            backend_->database->reset();
            WireClient clients[desks];
            for (WireClient& client : clients) {
                QVERIFY(client.connectTo(backend_->server->port()));
                QVERIFY(client.hello());
            }
            for (WireClient& client : clients) {
                client.sendCall("SetVooProgServ", {"GRU", "0101", "0000000001"});
            }
            int succeeded = 0;
            for (WireClient& client : clients) {
                const MethodAnswer answer = answerOf(client.receive());
                QVERIFY(answer.succeeded() || answer.refused());
                succeeded += answer.succeeded() ? 1 : 0;
            }
            QCOMPARE(succeeded, 1);
            QCOMPARE(backend_->database->status("GRU", "0000000001"), QStringLiteral("C"));
            QCOMPARE(backend_->database->count("VOOPROGSERV"), 7);
        }
    }

    // The desk's own change log: the packet fits the declared flights list, and the delta
    // of a deleted row removes that flight and its classes.
    void deletedFlightsAreRemoved() {
        datasnap::TClientDataSet flights;
        flights.DeclareFields(deskFlightFields);
        flights.SetData(flightsOf("0000000001"));
        flights.Last();
        flights.Delete();
        QCOMPARE(flights.ChangeCount(), 1);
        const MethodAnswer answer = answerOf(client_.call("SetVooProgServ", {flights.Delta()}));
        QVERIFY(answer.succeeded());
        QCOMPARE(backend_->database->count("VOOPROGSERV"), 6);
        QCOMPARE(backend_->database->count("SIGLACOMP"), 6);
        const MethodAnswer left =
            answerOf(client_.call("GetVooProgServ", {"GRU", "0101", "0000000001"}));
        QCOMPARE(left.rows().size(), 2);
        QVERIFY(answerOf(client_.call("GetSiglaComp", {"GRU", "0101", "0000000001", "5678", "02",
                                                       "12/03/2025 06:05:00"}))
                    .rows()
                    .isEmpty());
    }

    void refusedDeltasChangeNothing_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("withUnknownFlight");
        QTest::newRow("a flight that is not there")
            << "0000000001" << int(Change::DeleteFirst) << true;
        QTest::newRow("a cancelled programme's flight")
            << "0000000003" << int(Change::DeleteAll) << false;
        QTest::newRow("an edited row") << "0000000001" << int(Change::EditFirst) << false;
    }
    void refusedDeltasChangeNothing() {
        QFETCH(QString, number);
        QFETCH(int, change);
        QFETCH(bool, withUnknownFlight);
        // A cancelled programme's flights are no longer served: read them as pending.
        if (number == QLatin1String("0000000003")) {
            setStatus(number, "P");
        }
        datasnap::TClientDataSet flights;
        flights.DeclareFields(deskFlightFields);
        flights.SetData(flightsOf(number));
        if (number == QLatin1String("0000000003")) {
            setStatus(number, "C");
        }
        QVERIFY(!flights.IsEmpty());
        if (Change(change) == Change::EditFirst) {
            flights.Edit();
            flights.FieldByName("VRPEROCUPACAO")->SetAsFloat(99);
            flights.Post();
        } else {
            flights.Delete();
        }
        wire::DataPacket delta = flights.Delta().toPacket();
        if (withUnknownFlight) {
            // Another deleted row whose flight the server does not have, after a good one.
            wire::PacketRow ghost = delta.rows.first();
            ghost.original[delta.indexOf("NRVOO")] = "0000";
            delta.rows.append(ghost);
        }
        const QString before = backend_->database->snapshot();
        QVERIFY(answerOf(client_.call("SetVooProgServ", {delta})).refused());
        QCOMPARE(backend_->database->snapshot(), before);
    }

private:
    wire::Variant flightsOf(const QString& number) {
        const MethodAnswer answer =
            answerOf(client_.call("GetVooProgServ", {"GRU", "0101", number}));
        return answer.payload;
    }

    void setStatus(const QString& number, const char* status) {
        QSqlQuery query(backend_->database->db());
        query.prepare(QStringLiteral("UPDATE PROGSERV SET IDSITUACAO = ? WHERE NRPROGSERV = ?"));
        query.addBindValue(QString::fromLatin1(status));
        query.addBindValue(number);
        QVERIFY(query.exec());
    }
};

QTEST_GUILESS_MAIN(tst_appserver_cancellation)
#include "tst_appserver_cancellation.moc"
