// The four methods of MAC07000.rdmCanProgServ through the real server binary, socket and
// client connection: what each returns for the fixture, the by-reference company code,
// the argument-less forms. Calls the module does not take are in tests/badinput.
#include "backends.h"
#include "methodanswer.h"
#include "wireclient.h"

#include "contract/canprogserv.h"
#include "datasnap/socketconnection.h"
#include "wire/wire_error.h"

#include <QTest>

namespace {

// A payload that is not a packet, as after a refused call, gives an empty list here, so a
// comparison of fields fails with a plain mismatch and toPacket() is not asked of another type.
QList<wire::FieldDesc> fieldsOf(const MethodAnswer& answer) {
    return answer.payload.type() == wire::Variant::Type::Packet ? answer.payload.toPacket().fields
                                                                : QList<wire::FieldDesc>{};
}

// A wall clock, as date-time values hold it whatever the zones.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0) {
    // The time defaults to midnight: at(2025, 3, 15) is 15 March at 00:00. UTC has no daylight
    // saving, so no date and time built here falls into a skipped or doubled hour.
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

} // namespace

// Each test slot runs once for each backend row from initTestCase_data(), and within that once for
// each row of its own _data() slot. init() and cleanup() surround every such run, so no test may
// count on a call made by another.
class tst_appserver_methods : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the first init(), so both variables are set by the time a
    // TSocketConnection is made. The take-off texts in breakdown_data(), such as "10/03/2025
    // 14:35:00", are written in these two formats and have to change with them.
    void initTestCase() {
        // The desk announces its formats in the hello; fix them whatever the machine's locale.
        qputenv("MAC_SHORT_DATE", "dd/MM/yyyy");
        qputenv("MAC_LONG_TIME", "HH:mm:ss");
    }
    // Rows added from initTestCase_data() are global data: Qt Test repeats all the test functions
    // for each of them, which is how one set of expectations covers every backend.
    void initTestCase_data() { Backends::addRows(); }
    void init() {
        // Has to come first: the port below is read from the server of the backend chosen here.
        MAC_USE_BACKEND(backends_, backend_);
        // A new connection for every run. The tests of the argument-less forms begin by expecting
        // a refusal, so they need a connection on which nothing has been asked yet.
        connection_ = std::make_unique<datasnap::TSocketConnection>();
        connection_->SetHost(QStringLiteral("127.0.0.1"));
        connection_->SetPort(backend_->server->port());
        connection_->SetServerName(QString::fromLatin1(contract::ModuleName));
        // Connecting comes last, once host, port and module name are set, since they say where to
        // connect and to which module.
        connection_->SetConnected(true);
    }
    // Qt Test calls this after a failed test too, so a connection does not outlive its run, and
    // none is left open when cleanupTestCase() clears the backends.
    void cleanup() { connection_.reset(); }
    void cleanupTestCase() { backends_.clear(); }

    void programmes_data() {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("acronym");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("expected");
        const QString none;
        // With the flag "T" and no number the call lists the company's programmes. Of the numbers
        // used in these rows, 3 is left out as cancelled, 4 belongs to CRZ and 5 to the branch
        // GIG, which leaves 1, 2 and 6.
        QTest::newRow("list of a company")
            << "GRU"
            << "ATL" << none << "T" << QStringList{"0000000001", "0000000002", "0000000006"};
        QTest::newRow("list of another company")
            << "GRU"
            << "CRZ" << none << "T" << QStringList{"0000000004"};
        QTest::newRow("list of another branch")
            << "GIG"
            << "ATL" << none << "T" << QStringList{"0000000005"};
        // With a number the flag may stay out, and only that programme comes back.
        QTest::newRow("one pending") << "GRU"
                                     << "ATL"
                                     << "0000000002" << none << QStringList{"0000000002"};
        QTest::newRow("cancelled") << "GRU"
                                   << "ATL"
                                   << "0000000003" << none << QStringList{};
        // Programme 4 exists, as the list for CRZ above shows. Asking for it under ATL gives an
        // empty answer, not an error, so the number alone does not reach another company's
        // programme.
        QTest::newRow("another company's") << "GRU"
                                           << "ATL"
                                           << "0000000004" << none << QStringList{};
        QTest::newRow("another branch's") << "GRU"
                                          << "ATL"
                                          << "0000000005" << none << QStringList{};
        QTest::newRow("unknown") << "GRU"
                                 << "ATL"
                                 << "0000000099" << none << QStringList{};
        // Lacking both ways to choose, the call still succeeds and returns no rows. Only an
        // unknown flag is an error, see unknownFlagIsRefused().
        QTest::newRow("neither number nor flag") << "GRU"
                                                 << "ATL" << none << none << QStringList{};
        QTest::newRow("unknown acronym") << "GRU"
                                         << "XYZ" << none << "T" << QStringList{};
    }
    void programmes() {
        QFETCH(QString, branch);
        QFETCH(QString, acronym);
        QFETCH(QString, number);
        QFETCH(QString, flag);
        QFETCH(QStringList, expected);
        const MethodAnswer answer =
            answerOf(call("GetProgServico", {branch, acronym, number, flag}));
        // Checked for the rows that expect nothing as well: finding no programme is a successful
        // answer.
        QVERIFY(answer.succeeded());
        const QList<wire::FieldDesc> fields{{"NRPROGSERV", wire::FieldType::String, 10},
                                            {"DTDECOLINI", wire::FieldType::DateTime, 0},
                                            {"DTDECOLFIN", wire::FieldType::DateTime, 0}};
        // The comparison covers names, types, sizes and order, and it holds for empty answers too:
        // a packet without rows must still describe its fields.
        QCOMPARE(fieldsOf(answer), fields);
        // Field 0 is NRPROGSERV. Lists are compared in order, so the programmes must come sorted
        // as written in the data rows.
        QCOMPARE(column(answer, 0), expected);
    }

    void programmePeriod() {
        const MethodAnswer answer =
            answerOf(call("GetProgServico", {"GRU", "ATL", "0000000002", ""}));
        // QCOMPARE leaves the test on a mismatch, so the indexing below is reached only when there
        // is a row.
        QCOMPARE(answer.rows().size(), 1);
        QCOMPARE(answer.rows()[0].values[1].toDateTime(), at(2025, 3, 11, 8, 30));
        // The end of the period is a date at midnight, while the start above carries a time of
        // day. Both travel as DateTime.
        QCOMPARE(answer.rows()[0].values[2].toDateTime(), at(2025, 3, 15));
    }

    void unknownFlagIsRefused() {
        // Unlike an unknown number or acronym, which gives an empty list, a flag the method does
        // not know makes the call fail.
        QVERIFY(answerOf(call("GetProgServico", {"GRU", "ATL", "", "X"})).refused());
    }

    void flightsWriteTheCompanyBack_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("back");
        QTest::addColumn<int>("flights");
        // An empty code is filled in from the programme: "" goes out, "0101" comes back, and the
        // three flights are those found with it.
        QTest::newRow("empty code takes the stored one") << "0000000001"
                                                         << ""
                                                         << "0101" << 3;
        QTest::newRow("right code") << "0000000001"
                                    << "0101"
                                    << "0101" << 3;
        // A code that was sent is kept and used as a filter, not corrected: "0102" comes back
        // unchanged and matches no flight.
        QTest::newRow("another company's code") << "0000000001"
                                                << "0102"
                                                << "0102" << 0;
        // For a cancelled programme nothing is filled in: the code stays empty and there are no
        // flights.
        QTest::newRow("cancelled programme") << "0000000003"
                                             << ""
                                             << "" << 0;
        // The code comes back although there are no flights, so it cannot be taken from the flight
        // rows. It has to come from the programme itself.
        QTest::newRow("programme without flights") << "0000000006"
                                                   << ""
                                                   << "0101" << 0;
    }
    void flightsWriteTheCompanyBack() {
        QFETCH(QString, number);
        QFETCH(QString, sent);
        QFETCH(QString, back);
        QFETCH(int, flights);
        // One variable serves both ways: it goes in holding the sent code and is compared with the
        // expected one after the call.
        QString company = sent;
        // Called directly and not through call(), whose arguments are plain wire values with no
        // place for a ByRef.
        const MethodAnswer answer = answerOf(connection_->AppServer().Call(
            QStringLiteral("GetVooProgServ"),
            {QStringLiteral("GRU"), datasnap::ByRef(company), number}));
        QVERIFY(answer.succeeded());
        QCOMPARE(company, back);
        QCOMPARE(answer.rows().size(), flights);
    }

    void flightPacket() {
        QString company;
        const MethodAnswer answer = answerOf(connection_->AppServer().Call(
            QStringLiteral("GetVooProgServ"),
            {QStringLiteral("GRU"), datasnap::ByRef(company), QStringLiteral("0000000001")}));
        using T = wire::FieldType;
        // The rows are read by position below, so this order matters. The base codes come origin
        // first, but the acronyms come destination first: SBGR, SBRF, then REC, GRU in the first
        // flight.
        const QList<wire::FieldDesc> fields{
            {"NMCIA", T::String, 50},       {"NRVOO", T::String, 5},
            {"CDBASEORI", T::String, 4},    {"CDBASEDES", T::String, 4},
            {"SGBASEDES", T::String, 5},    {"SGBASEORI", T::String, 5},
            {"DTDECOLVOO", T::DateTime, 0}, {"VRPEROCUPACAO", T::Float, 0},
            {"QTDIASPROD", T::Float, 0},    {"CDFILIAL", T::String, 4},
            {"SGCIA", T::String, 5},        {"NRPROGSERV", T::String, 10},
            {"CDCIA", T::String, 4},        {"CDTRECHO", T::String, 4}};
        QCOMPARE(fieldsOf(answer), fields);
        QCOMPARE(answer.rows().size(), 3);
        const QList<wire::Variant> first{"Atlântica Linhas Aéreas",
                                         "1234",
                                         "SBGR",
                                         "SBRF",
                                         "REC",
                                         "GRU",
                                         at(2025, 3, 10, 14, 35),
                                         87.5,
                                         1.0,
                                         "GRU",
                                         "ATL",
                                         "0000000001",
                                         "0101",
                                         "01"};
        QCOMPARE(answer.rows()[0].values, first);
        // By take-off: the midnight flight of the 11th before the one of the 12th.
        QList<QDateTime> takeOffs;
        // Field 6 is DTDECOLVOO.
        for (const wire::PacketRow& row : answer.rows()) {
            takeOffs.append(row.values[6].toDateTime());
        }
        QCOMPARE(takeOffs, (QList<QDateTime>{at(2025, 3, 10, 14, 35), at(2025, 3, 11),
                                             at(2025, 3, 12, 6, 5)}));
        // The third flight has fractions in both number fields, 7 (VRPEROCUPACAO) and 8
        // (QTDIASPROD), so a value rounded to a whole number on the way would show.
        QCOMPARE(answer.rows()[2].values[7].toFloat(), 91.25);
        QCOMPARE(answer.rows()[2].values[8].toFloat(), 1.5);
    }

    void flightsWithoutArgumentsRepeatTheLastFilter() {
        // Nothing has been asked on this connection yet, so there is no filter to repeat.
        QVERIFY(answerOf(call("GetVooProgServ", {})).refused());
        QString company;
        // Sends company by reference, so each use also changes the variable in the enclosing test.
        const auto first = [&](const char* number) {
            return answerOf(connection_->AppServer().Call(
                QStringLiteral("GetVooProgServ"),
                {QStringLiteral("GRU"), datasnap::ByRef(company), QString::fromLatin1(number)}));
        };
        const MethodAnswer one = first("0000000001");
        QCOMPARE(answerOf(call("GetVooProgServ", {})).payload, one.payload);
        // The first call wrote "0101" into company. Emptying it lets the second programme supply
        // its own code instead of being filtered by the previous one.
        company.clear();
        const MethodAnswer two = first("0000000002");
        // One flight here against three for programme 1, so the repeat below cannot pass by
        // returning the earlier answer: the newer filter must have replaced it.
        QCOMPARE(two.rows().size(), 1);
        QCOMPARE(answerOf(call("GetVooProgServ", {})).payload, two.payload);
    }

    void breakdown_data() {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("flight");
        QTest::addColumn<QString>("leg");
        QTest::addColumn<QString>("takeOff");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with time") << "0101"
                                   << "1234"
                                   << "01"
                                   << "10/03/2025 14:35:00"
                                   << "C:2:12,Y:5:140";
        // A text with no time is read as midnight and has to find the same flight as the
        // written-out form in the next row.
        QTest::newRow("midnight as date alone") << "0101"
                                                << "1234"
                                                << "01"
                                                << "11/03/2025"
                                                << "C:0:8,W:1:30,Y:3:120";
        QTest::newRow("midnight written out") << "0101"
                                              << "1234"
                                              << "01"
                                              << "11/03/2025 00:00:00"
                                              << "C:0:8,W:1:30,Y:3:120";
        // This is the third flight of flightPacket(), taking off on the 12th at 06:05.
        QTest::newRow("another leg") << "0101"
                                     << "5678"
                                     << "02"
                                     << "12/03/2025 06:05:00"
                                     << "C:1:10,Y:2:100";
        // One minute off the 14:35 take-off finds nothing: the time must match, not merely the
        // day.
        QTest::newRow("another minute") << "0101"
                                        << "1234"
                                        << "01"
                                        << "10/03/2025 14:36:00"
                                        << "";
        QTest::newRow("another company's code") << "0102"
                                                << "1234"
                                                << "01"
                                                << "10/03/2025 14:35:00"
                                                << "";
        // Flight 1234 is found above on leg 01 only with this take-off; the leg is part of what
        // identifies the flight.
        QTest::newRow("wrong leg") << "0101"
                                   << "1234"
                                   << "02"
                                   << "10/03/2025 14:35:00"
                                   << "";
    }
    void breakdown() {
        QFETCH(QString, company);
        QFETCH(QString, flight);
        QFETCH(QString, leg);
        QFETCH(QString, takeOff);
        QFETCH(QString, expected);
        const MethodAnswer answer =
            answerOf(call("GetSiglaComp", {"GRU", company, "0000000001", flight, leg, takeOff}));
        // The rows expecting an empty text pass here too: a flight that does not match is an empty
        // answer, not a failure.
        QVERIFY(answer.succeeded());
        const QList<wire::FieldDesc> fields{{"SGCLASSE", wire::FieldType::String, 5},
                                            {"QTPAXSBYCVS", wire::FieldType::Float, 0},
                                            {"QTTOTPAXCVS", wire::FieldType::Float, 0}};
        QCOMPARE(fieldsOf(answer), fields);
        QCOMPARE(classes(answer), expected);
    }

    void breakdownRefusesATextThatIsNoDate() {
        // The connection from init() announced dd/MM/yyyy, which this text does not fit. The very
        // same text is accepted in the "ISO-like" row of breakdownReadsTheDesksFormats_data(),
        // where the desk announces yyyy-MM-dd.
        QVERIFY(answerOf(call("GetSiglaComp",
                              {"GRU", "0101", "0000000001", "1234", "01", "2025-03-10 14:35"}))
                    .refused());
    }

    void breakdownWithoutArgumentsRepeatsTheLastFlight() {
        QVERIFY(answerOf(call("GetSiglaComp", {})).refused());
        const MethodAnswer asked = answerOf(
            call("GetSiglaComp", {"GRU", "0101", "0000000001", "1234", "01", "11/03/2025"}));
        // Makes sure the first answer has content, since two empty payloads would also compare
        // equal below.
        QCOMPARE(classes(asked), QStringLiteral("C:0:8,W:1:30,Y:3:120"));
        const MethodAnswer again = answerOf(call("GetSiglaComp", {}));
        QVERIFY(again.succeeded());
        QCOMPARE(again.payload, asked.payload);
    }

    // The take-off text is read with the formats of this connection's hello, not the
    // server's own.
    void breakdownReadsTheDesksFormats_data() {
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("longTime");
        QTest::addColumn<QString>("takeOff");
        QTest::addColumn<QString>("expected");
        // Read as M/d/yy, "3/10/25" is 10 March 2025, and 2:35 PM is 14:35, the first flight.
        // Taken day first it would be 3 October, for which the expected classes would not come
        // back.
        QTest::newRow("two-digit year, 12-hour clock") << "M/d/yy"
                                                       << "h:mm:ss AP"
                                                       << "3/10/25 2:35:00 PM"
                                                       << "C:2:12,Y:5:140";
        QTest::newRow("two-digit year, midnight") << "M/d/yy"
                                                  << "h:mm:ss AP"
                                                  << "3/11/25"
                                                  << "C:0:8,W:1:30,Y:3:120";
        QTest::newRow("ISO-like") << "yyyy-MM-dd"
                                  << "HH:mm"
                                  << "2025-03-10 14:35"
                                  << "C:2:12,Y:5:140";
        // A desk may announce empty formats; the text is then read day first with a 24-hour clock.
        QTest::newRow("empty formats take dd/MM/yyyy HH:mm:ss") << ""
                                                                << ""
                                                                << "10/03/2025 14:35:00"
                                                                << "C:2:12,Y:5:140";
    }
    void breakdownReadsTheDesksFormats() {
        QFETCH(QString, shortDate);
        QFETCH(QString, longTime);
        QFETCH(QString, takeOff);
        QFETCH(QString, expected);
        // A client of its own, because the formats go out in the hello and connection_ was already
        // connected in init() with the formats of initTestCase().
        WireClient desk;
        QVERIFY(desk.connectTo(backend_->server->port()));
        QVERIFY(desk.hello(shortDate, longTime));
        const MethodAnswer answer = answerOf(
            desk.call("GetSiglaComp", {"GRU", "0101", "0000000001", "1234", "01", takeOff}));
        QVERIFY(answer.succeeded());
        QCOMPARE(classes(answer), expected);
    }

private:
    // Turns plain values into the connection's argument type. Everything goes by value, so nothing
    // is written back to the caller, and an empty list makes the argument-less form of the call.
    wire::Variant call(const QString& method, const QList<wire::Variant>& args) {
        QList<datasnap::Arg> list;
        for (const wire::Variant& value : args) {
            list.append(value);
        }
        return connection_->AppServer().Call(method, list);
    }

    Backends backends_{QStringLiteral("methods")};
    // Chosen anew by init() for each run and not owned here; it must not be used once
    // cleanupTestCase() has cleared backends_.
    Backends::Backend* backend_ = nullptr;
    std::unique_ptr<datasnap::TSocketConnection> connection_;
};

// The guiless main creates a QCoreApplication, which is enough for sockets and lets the test run
// without a display.
QTEST_GUILESS_MAIN(tst_appserver_methods)
#include "tst_appserver_methods.moc"
