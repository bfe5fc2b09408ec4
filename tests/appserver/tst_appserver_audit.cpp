// The audit trail: every cancellation and flight deletion a desk makes has its record, with
// the identity its hello gave (or unknown), in the same transaction as the change; refusals
// leave none; each record is one log line; mac-appserver --audit prints and filters them.
#include "backends.h"
#include "contract/canprogserv.h"
#include "flightdeletion.h"
#include "methodanswer.h"
#include "serverprocess.h"
#include "storage/boundquery.h"
#include "wireclient.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

using appserver::storage::runBound;

// The token is left empty, so this desk declares who it is but proves nothing. The last three
// values are its host, user and branch, which the expected audit rows repeat in that order.
const wire::Hello identifiedHello{QString::fromLatin1(contract::ModuleName),
                                  QStringLiteral("dd/MM/yyyy"),
                                  QStringLiteral("HH:mm:ss"),
                                  {},
                                  QStringLiteral("balcao-07.gru"),
                                  QStringLiteral("maria.souza"),
                                  QStringLiteral("GRU")};

// Builds a flight's key in the order the deletion delta takes it. Branch, company and programme
// are fixed, so flights made here differ only in number, leg and take-off.
QList<wire::Variant> fixtureFlight(const char* flight, const char* leg, const QDateTime& takeOff) {
    return {"GRU", "0101", "0000000001", flight, leg, takeOff};
}

const QList<wire::Variant> firstFlight =
    fixtureFlight("1234", "01", QDateTime(QDate(2025, 3, 10), QTime(14, 35)));
const QList<wire::Variant> lastFlight =
    fixtureFlight("5678", "02", QDateTime(QDate(2025, 3, 12), QTime(6, 5)));

// The audit rows, each as its columns joined by '|', oldest first; NULL reads "(null)".
QStringList auditRows(QSqlDatabase& db) {
    // Records of one call can share a time, so programme and take-off break the tie and give a
    // fixed order whatever order the flights were sent in.
    const QString select = QStringLiteral(
        "SELECT IDACAO, CDFILIAL, CDCIA, NRPROGSERV, NRVOO, CDTRECHO, DTDECOLVOO, NMESTACAO,"
        " NMUSUARIO, CDFILIALESTACAO, NMENDERECO FROM AUDITPROGSERV"
        " ORDER BY DTREGISTRO, NRPROGSERV, DTDECOLVOO");
    QSqlQuery query = runBound(db, select, select, {});
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int c = 0; c < query.record().count(); ++c) {
            // A NULL column would turn into an empty string, so it is tested first; otherwise a
            // column left unset and one holding empty text would look the same.
            values.append(query.isNull(c) ? QStringLiteral("(null)") : query.value(c).toString());
        }
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

// No row, a NULL and an empty text all read as an empty string, so two of these compare equal even
// when nothing was found. Check that the row exists before relying on such a comparison.
QString scalarText(QSqlDatabase& db, const QString& select) {
    QSqlQuery query = runBound(db, select, select, {});
    return query.next() ? query.value(0).toString() : QString();
}

QStringList auditLogLines(const QString& log) {
    QStringList lines;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("mac.appserver.audit:"))) {
            lines.append(line);
        }
    }
    return lines;
}

} // namespace

// Every test runs once for each backend row, and init() selects the backend before each run. The
// tests compare the whole audit table and cancel the same programmes again, so they depend on
// starting from fresh fixture data.
class tst_appserver_audit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { Backends::addRows(); }
    void init() {
        MAC_USE_BACKEND(backends_, backend_);
        // The log may already hold audit lines from earlier tests on this server, so their number
        // is noted and newLogLines() skips that many.
        logBefore_ = auditLogLines(backend_->server->log()).size();
    }
    void cleanupTestCase() { backends_.clear(); }

    void cancellationRecordsTheDesk() {
        WireClient desk;
        QVERIFY(desk.connectTo(backend_->server->port()));
        QVERIFY(helloAs(desk, identifiedHello));
        QVERIFY(answerOf(desk.call("SetVooProgServ", {"GRU", "0101", "0000000001"})).succeeded());
        // C marks a cancellation. It concerns the whole programme, so flight, leg and take-off
        // stay NULL; the last column is the address the desk connected from.
        QCOMPARE(auditRows(db()),
                 QStringList{"C|GRU|0101|0000000001|(null)|(null)|(null)|balcao-07.gru|"
                             "maria.souza|GRU|127.0.0.1"});
        // The record's time is the cancellation's.
        QCOMPARE(scalarText(db(), "SELECT DTREGISTRO FROM AUDITPROGSERV"),
                 scalarText(db(), "SELECT DTCANCEL FROM PROGSERV WHERE CDFILIAL = 'GRU'"
                                  " AND NRPROGSERV = '0000000001'"));
        // The log line says less than the record: it has the programme and the user but not the
        // company code. A plain substring search is enough, as 0000000001 does not contain 0101.
        const QStringList lines = newLogLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QLatin1String("\"0000000001\"")));
        QVERIFY(lines.first().contains(QLatin1String("\"maria.souza\"")));
        QVERIFY2(!lines.first().contains(QLatin1String("0101")),
                 "the company code is an argument beyond the programme's key");
    }

    void flightDeletionRecordsEachFlight() {
        WireClient desk;
        QVERIFY(desk.connectTo(backend_->server->port()));
        QVERIFY(helloAs(desk, identifiedHello));
        // The same method deletes flights when its single argument is a delta. The later flight is
        // sent first, so the expected rows below follow the sorting in auditRows() and not the
        // order of sending.
        QVERIFY(
            answerOf(desk.call("SetVooProgServ", {flightDeletionDelta({lastFlight, firstFlight})}))
                .succeeded());
        // E marks a flight deletion, with one record for each flight of the delta. The take-off is
        // compared as text, so both backends must give it with a space and seconds, as in
        // 2025-03-10 14:35:00.
        QCOMPARE(auditRows(db()),
                 (QStringList{"E|GRU|0101|0000000001|1234|01|2025-03-10 14:35:00|balcao-07.gru|"
                              "maria.souza|GRU|127.0.0.1",
                              "E|GRU|0101|0000000001|5678|02|2025-03-12 06:05:00|balcao-07.gru|"
                              "maria.souza|GRU|127.0.0.1"}));
        const QStringList lines = newLogLines();
        // There is one log line for each flight as well, but the flight numbers are kept out of
        // the log and stand only in the table.
        QCOMPARE(lines.size(), 2);
        for (const QString& line : lines) {
            QVERIFY2(!line.contains(QLatin1String("1234")) && !line.contains(QLatin1String("5678")),
                     qPrintable(line));
        }
    }

    // A desk that does not say who it is is served all the same, and recorded as unknown.
    void anonymousDeskIsRecordedAsUnknown() {
        WireClient desk;
        QVERIFY(desk.connectTo(backend_->server->port()));
        QVERIFY(desk.hello());
        QVERIFY(answerOf(desk.call("SetVooProgServ", {"GRU", "0101", "0000000002"})).succeeded());
        // With no identity in the hello, host, user and branch are NULL, while the address is
        // still recorded. The log writes the word desconhecido where the table has NULL.
        QCOMPARE(auditRows(db()), QStringList{"C|GRU|0101|0000000002|(null)|(null)|(null)|(null)|"
                                              "(null)|(null)|127.0.0.1"});
        const QStringList lines = newLogLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QLatin1String("\"desconhecido\"")));
    }

    void refusalsLeaveNoRecord_data() {
        QTest::addColumn<bool>("cancellation");
        QTest::newRow("cancelled programme") << true;
        QTest::newRow("delta with an unknown flight") << false;
    }
    void refusalsLeaveNoRecord() {
        QFETCH(bool, cancellation);
        WireClient desk;
        QVERIFY(desk.connectTo(backend_->server->port()));
        QVERIFY(helloAs(desk, identifiedHello));
        // Differs from firstFlight only in its number. Sent after that valid flight, it must make
        // the whole delta fail, so the record of the valid one may not survive either.
        const QList<wire::Variant> unknownFlight =
            fixtureFlight("0000", "01", QDateTime(QDate(2025, 3, 10), QTime(14, 35)));
        const QList<wire::Variant> args =
            cancellation ? QList<wire::Variant>{"GRU", "0101", "0000000003"}
                         : QList<wire::Variant>{flightDeletionDelta({firstFlight, unknownFlight})};
        QVERIFY(answerOf(desk.call("SetVooProgServ", args)).refused());
        QVERIFY(auditRows(db()).isEmpty());
        // A line logged for firstFlight before the delta was refused would show up here, so
        // logging has to wait until the change holds.
        QVERIFY(newLogLines().isEmpty());
    }

    void commandLinePrintsAndFilters() {
        WireClient desk;
        QVERIFY(desk.connectTo(backend_->server->port()));
        QVERIFY(helloAs(desk, identifiedHello));
        // The two changes touch different programmes, 0000000002 and 0000000001, so a filter by
        // programme must find exactly one of the two records.
        QVERIFY(answerOf(desk.call("SetVooProgServ", {"GRU", "0101", "0000000002"})).succeeded());
        QVERIFY(answerOf(desk.call("SetVooProgServ", {flightDeletionDelta({firstFlight})}))
                    .succeeded());
        QString table;
        QCOMPARE(audit({}, &table), 0);
        QVERIFY2(table.contains(QStringLiteral("cancelamento")) &&
                     table.contains(QStringLiteral("exclusão de voo")) &&
                     table.contains(QStringLiteral("maria.souza")) &&
                     table.contains(QLatin1String("2 registro(s)")),
                 qPrintable(table));

        QString csv;
        // The filter accepts the number without its leading zeros: 2 finds 0000000002. The result
        // is the header and one record, hence two lines.
        QCOMPARE(audit({"--programme", "2", "--csv"}, &csv), 0);
        const QStringList lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith(QStringLiteral("Data/hora,Ação,Filial,")));
        // The four commas after the programme enclose three empty fields: flight, leg and
        // take-off. The desconhecido that follows is the credential, as this desk sent no token,
        // although its declared host and user are known.
        QVERIFY(
            QRegularExpression(
                "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,cancelamento,GRU,0101,0000000002,,,,"
                "desconhecido,balcao-07.gru,maria.souza,GRU,127.0.0.1$")
                .match(lines.at(1))
                .hasMatch());

        QCOMPARE(audit({"--programme", "2", "--csv-br"}, &csv), 0);
        // This variant separates fields with semicolons and starts with a byte order mark, by
        // which spreadsheet programs recognise UTF-8.
        QVERIFY2(csv.startsWith(QChar(0xFEFF) + QStringLiteral("Data/hora;Ação;Filial;")),
                 qPrintable(csv));
        QVERIFY2(csv.contains(QStringLiteral(";cancelamento;GRU;0101;0000000002;;;;")),
                 qPrintable(csv));

        // Nothing can be recorded from tomorrow on, so only the header remains. With today's date
        // both records come back, which makes three lines and shows that the given day is
        // included.
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        QCOMPARE(audit({"--since", tomorrow, "--csv"}, &csv), 0);
        QCOMPARE(csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 1);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(audit({"--since", today, "--csv"}, &csv), 0);
        QCOMPARE(csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 3);
    }

    void commandLineRefusesBadFilters_data() {
        QTest::addColumn<QStringList>("arguments");
        // The date is valid in the Brazilian order, but --since takes ISO dates such as
        // 2026-12-18.
        QTest::newRow("date") << QStringList{"--audit", "--since", "18/12/2026"};
        QTest::newRow("programme") << QStringList{"--audit", "--programme", "12a"};
        // Eleven digits, one more than the ten of a programme number.
        QTest::newRow("long programme") << QStringList{"--audit", "--programme", "12345678901"};
        QTest::newRow("filter without --audit") << QStringList{"--csv"};
        QTest::newRow("Brazilian CSV without --audit") << QStringList{"--csv-br"};
    }
    void commandLineRefusesBadFilters() {
        QFETCH(QStringList, arguments);
        QString output;
        // The database address is a good one, so the exit code 2 can only come from the arguments.
        QCOMPARE(runServerCommand(QStringList{"--db", backend_->database->urlText()} + arguments,
                                  &output),
                 2);
        // Unlike audit(), this call does not strip the libpq notices, so the error must be the
        // very first thing printed.
        QVERIFY(output.startsWith(QLatin1String("mac-appserver: ")));
    }

    // A trail made before desks had credentials of their own gets the column when a server
    // starts on it, and the changes go on being recorded; its records read as unproven.
    void anOlderTrailGetsTheCredentialColumn() {
        const QString drop = QStringLiteral("ALTER TABLE AUDITPROGSERV DROP COLUMN NMCREDENCIAL");
        appserver::storage::runPlain(db(), drop, drop);
        // A trail of schema version 1, from before the column.
        const QString older = db().driverName() == u"QPSQL"
                                  ? QStringLiteral("UPDATE VERSAOESQUEMA SET NRVERSAO = 1")
                                  : QStringLiteral("PRAGMA user_version = 1");
        appserver::storage::runPlain(db(), older, older);
        // The column is added when a server starts, and the backend's own server is already
        // running, so a second one is started on the same database.
        ServerProcess server;
        QVERIFY2(server.start(backend_->database->urlText()), qPrintable(server.failure()));
        WireClient desk;
        QVERIFY(desk.connectTo(server.port()));
        QVERIFY(helloAs(desk, identifiedHello));
        QVERIFY(answerOf(desk.call("SetVooProgServ", {"GRU", "0101", "0000000001"})).succeeded());
        // The query names the column, so a count of 1 shows both that it was added again and that
        // the new record was written with no credential.
        QCOMPARE(scalarText(db(), "SELECT COUNT(*) FROM AUDITPROGSERV WHERE NMCREDENCIAL IS NULL"),
                 QStringLiteral("1"));
    }

private:
    QSqlDatabase& db() { return backend_->database->db(); }

    // Sends the given hello itself, because WireClient's hello() would leave the desk
    // unidentified. No answer, or an answer other than a welcome, gives false.
    static bool helloAs(WireClient& desk, const wire::Hello& hello) {
        desk.send(hello);
        const std::optional<wire::Message> answer = desk.receive();
        return answer && std::holds_alternative<wire::Welcome>(*answer);
    }

    // The audit lines logged since init(): the server writes them before it answers.
    QStringList newLogLines() { return auditLogLines(backend_->server->log()).mid(logBefore_); }

    // Without the notices libpq writes to stderr while the schema is checked.
    int audit(const QStringList& filter, QString* output) {
        const int code = runServerCommand(
            QStringList{"--db", backend_->database->urlText(), "--audit"} + filter, output);
        // The multiline option lets the pattern match at each line start. Left in, the notices
        // would upset the line counts and the checks on how the CSV begins. The output pointer
        // must not be null.
        output->remove(QRegularExpression(QStringLiteral("^NOTICE: .*\\n"),
                                          QRegularExpression::MultilineOption));
        return code;
    }

    // The server gets no desk list or token file here, so desks are admitted without a credential.
    Backends backends_{QStringLiteral("audit")};
    // Null until init() has run, so db() and newLogLines() may be used only from within a test.
    Backends::Backend* backend_ = nullptr;
    qsizetype logBefore_ = 0;
};

QTEST_GUILESS_MAIN(tst_appserver_audit)
#include "tst_appserver_audit.moc"
