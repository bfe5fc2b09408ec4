// Take-offs are wall clocks at the station. With the desk and the server in different time
// zones, and desk formats that drop the seconds or write two-digit years, the screen shows
// the stored times, and what it sends back finds the shown flight's classes and its row.
#include "screenhost.h"
#include "serverprocess.h"
#include "testdatabase.h"

#include "datasnap/datasource.h"
#include "datasnap/formats.h"
#include "storage/boundquery.h"

#include <QTableView>
#include <QTest>

#include <ctime>

namespace {

// A programme of its own beside the shared fixture: a flight at midnight, one with seconds,
// and one a minute later that a breakdown asked for at minute precision must not take in.
const char* const programme[] = {
    "INSERT INTO PROGSERV VALUES ('GRU', '0000000007', '0101', '2026-03-02 00:00:00',"
    " '2026-03-02 14:36:00', 'P', NULL)",
    "INSERT INTO VOOPROGSERV VALUES ('GRU', '0000000007', '1234', '01', '2026-03-02 00:00:00',"
    " 'SBGR', 'SBRF', 80, 1)",
    "INSERT INTO VOOPROGSERV VALUES ('GRU', '0000000007', '5678', '02', '2026-03-02 14:35:07',"
    " 'SBGR', 'SBGL', 70, 1)",
    "INSERT INTO VOOPROGSERV VALUES ('GRU', '0000000007', '5678', '02', '2026-03-02 14:36:00',"
    " 'SBGR', 'SBGL', 60, 1)",
    "INSERT INTO SIGLACOMP VALUES ('GRU', '0000000007', '1234', '01', '2026-03-02 00:00:00',"
    " 'C', 2, 12)",
    "INSERT INTO SIGLACOMP VALUES ('GRU', '0000000007', '1234', '01', '2026-03-02 00:00:00',"
    " 'Y', 5, 140)",
    "INSERT INTO SIGLACOMP VALUES ('GRU', '0000000007', '5678', '02', '2026-03-02 14:35:07',"
    " 'Y', 1, 90)",
    "INSERT INTO SIGLACOMP VALUES ('GRU', '0000000007', '5678', '02', '2026-03-02 14:36:00',"
    " 'W', 0, 30)",
};

// The desk runs in this process: its zone is the process's, switched for each case.
void useDeskZone(const QByteArray& zone) {
    // Changing the variable alone is not enough: the C library keeps the zone it has read, and
    // tzset() makes it read TZ again. Otherwise a case could run in the zone of the one before.
    qputenv("TZ", zone);
    tzset();
}

// Noon on the programme's own day, so that summer time at another date cannot matter: Sao Paulo
// gives -10800 seconds, UTC gives 0.
int utcOffsetOnTheDay() {
    return QDateTime(QDate(2026, 3, 2), QTime(12, 0)).offsetFromUtc();
}

// The column is found by its field name, so the order of the grid's columns does not matter. The
// texts are the display ones, in row order, as the desk's formats render them.
QStringList takeOffsShown(TfrmCanProgServ* form) {
    QAbstractItemModel* model = form->dbgVooProgServ->View()->model();
    int column = 0;
    while (column < model->columnCount() &&
           model->headerData(column, Qt::Horizontal, datasnap::DataSetModel::FieldNameRole) !=
               QStringLiteral("DTDECOLVOO")) {
        ++column;
    }
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row) {
        shown << model->index(row, column).data().toString();
    }
    return shown;
}

// "C:2:12,Y:5:140": class, stand-by and passengers of each row of the breakdown.
QString breakdown(TfrmCanProgServ* form) {
    // Reads through the dataset's own cursor and leaves it past the last row. An empty breakdown
    // gives an empty string.
    QStringList rows;
    datasnap::TClientDataSet* set = form->cdsSiglaComp;
    for (set->First(); !set->Eof(); set->Next()) {
        rows << QStringLiteral("%1:%2:%3")
                    .arg(set->FieldByName(QStringLiteral("SGCLASSE"))->AsString(),
                         set->FieldByName(QStringLiteral("QTPAXSBYCVS"))->AsString(),
                         set->FieldByName(QStringLiteral("QTTOTPAXCVS"))->AsString());
    }
    return rows.join(QLatin1Char(','));
}

// The take-off is bound as text in the stored form, seconds included, whatever the desk's formats
// are. Without a result row the answer is -1, which matches neither expected count, 0 or 1.
int storedFlights(TestDatabase& database, const QString& takeOff) {
    QSqlQuery query = appserver::storage::runBound(
        database.db(), QStringLiteral("count"),
        QStringLiteral("SELECT COUNT(*) FROM VOOPROGSERV WHERE CDFILIAL = 'GRU'"
                       " AND NRPROGSERV = '0000000007' AND DTDECOLVOO = ?"),
        {takeOff});
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class tst_e2e_timezones : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedWallClocksWhateverTheZones_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("serverZone");
        QTest::addColumn<QByteArray>("deskZone");
        QTest::addColumn<int>("deskOffset");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("longTime");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QStringList>("takeOffs");
        struct Case {
            const char* name;
            const char* serverZone;
            const char* deskZone;
            int deskOffset;
            const char* shortDate;
            const char* longTime;
            const char* period;
            QStringList takeOffs;
        };
        // The expected texts depend on the formats and not on the zones. With the desk three hours
        // ahead of the server, a converted midnight would show another hour, such as 03:00, or the
        // day before, while the stored one shows as the date alone. Under HH:mm, 14:35:07 shows as
        // 14:35, so the text no longer holds the flight's whole key.
        const Case cases[] = {
            {"server Sao Paulo, desk UTC",
             "America/Sao_Paulo",
             "UTC",
             0,
             "dd/MM/yyyy",
             "HH:mm:ss",
             "De 02/03/2026 até 02/03/2026 14:36:00",
             {"02/03/2026", "02/03/2026 14:35:07", "02/03/2026 14:36:00"}},
            {"server Manaus, desk Sao Paulo, no seconds, two-digit year",
             "America/Manaus",
             "America/Sao_Paulo",
             -3 * 3600,
             "dd/MM/yy",
             "HH:mm",
             "De 02/03/26 até 02/03/26 14:36",
             {"02/03/26", "02/03/26 14:35", "02/03/26 14:36"}},
            {"server UTC, desk Manaus, two-digit year",
             "UTC",
             "America/Manaus",
             -4 * 3600,
             "dd/MM/yy",
             "HH:mm:ss",
             "De 02/03/26 até 02/03/26 14:36:00",
             {"02/03/26", "02/03/26 14:35:07", "02/03/26 14:36:00"}},
            {"one zone, no seconds",
             "America/Sao_Paulo",
             "America/Sao_Paulo",
             -3 * 3600,
             "dd/MM/yyyy",
             "HH:mm",
             "De 02/03/2026 até 02/03/2026 14:36",
             {"02/03/2026", "02/03/2026 14:35", "02/03/2026 14:36"}},
        };
        // Two backends by four cases make eight rows, named like "sqlite: one zone, no seconds".
        // The period is read as UTF-8 because its text has a letter outside ASCII.
        for (const char* backend : {"sqlite", "postgresql"}) {
            for (const Case& c : cases) {
                QTest::addRow("%s: %s", backend, c.name)
                    << QString::fromLatin1(backend) << QString::fromLatin1(c.serverZone)
                    << QByteArray(c.deskZone) << c.deskOffset << QString::fromLatin1(c.shortDate)
                    << QString::fromLatin1(c.longTime) << QString::fromUtf8(c.period) << c.takeOffs;
            }
        }
    }
    void storedWallClocksWhateverTheZones() {
        QFETCH(QString, backend);
        QFETCH(QString, serverZone);
        QFETCH(QByteArray, deskZone);
        QFETCH(int, deskOffset);
        QFETCH(QString, shortDate);
        QFETCH(QString, longTime);
        QFETCH(QString, period);
        QFETCH(QStringList, takeOffs);
        if (!TestDatabase::available(backend)) {
            QSKIP("no PostgreSQL test cluster (MAC_TEST_PG_URL)");
        }
        useDeskZone(deskZone);
        // Guards the case itself: a zone the system does not know can quietly count as UTC, and
        // the rest could then pass without the intended zones at work.
        QCOMPARE(utcOffsetOnTheDay(), deskOffset);

        TestDatabase database(backend, QStringLiteral("e2etz"));
        database.reset();
        // The rows go in before the server starts and before the local export, so both find them
        // in place.
        for (const char* statement : programme) {
            appserver::storage::runPlain(database.db(), QStringLiteral("fixture"),
                                         QString::fromLatin1(statement));
        }
        ServerProcess server;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child would otherwise inherit the desk's TZ, which useDeskZone() has just put in
        // this process's environment.
        environment.insert(QStringLiteral("TZ"), serverZone);
        server.setEnvironment(environment);
        QVERIFY2(server.start(database.urlText()), qPrintable(server.failure()));
        // Declared before the host and so destroyed after it: the folder with the local database
        // outlives the screen that uses it.
        QTemporaryDir desk;
        const QString local = desk.filePath(QStringLiteral("local.db"));
        QCOMPARE(
            runServerCommand({QStringLiteral("--db"), database.urlText(),
                              QStringLiteral("--export-local"), QStringLiteral("sqlite:") + local}),
            0);

        ScreenHost host;
        // The formats are in place before the screen opens and before the filter loads the
        // flights.
        datasnap::FormatSettings::Current() = {shortDate, longTime, QLatin1Char(',')};
        host.useLocalDatabase(local);
        host.useServer(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("GRU"),
                       QStringLiteral("Guarulhos"));
        TfrmCanProgServ* form = host.open();
        host.enterFilter(QStringLiteral("ATL"), QStringLiteral("7"));
        // Checked first, so that an error the screen reported appears by its text and not as a
        // wrong period or list.
        QCOMPARE(host.messages(), QStringList());
        QCOMPARE(form->edtProg->Text(), period);
        QCOMPARE(takeOffsShown(form), takeOffs);

        // The first flight's breakdown comes with the list; each move asks for the next.
        const QStringList breakdowns{"C:2:12,Y:5:140", "Y:1:90", "W:0:30"};
        // Row 1 is the telling one: its take-off is 14:35:07, and on a desk without seconds only
        // 14:35 is on screen. Its breakdown must still be Y:1:90, neither empty nor the W:0:30 of
        // 14:36:00.
        for (int row = 0; row < takeOffs.size(); ++row) {
            if (row > 0) {
                QTest::keyClick(form->dbgVooProgServ->View(), Qt::Key_Down);
            }
            // The caption's parts are four spaces apart and the take-off starts at the fifth,
            // index 4. The single space between its date and time does not split it.
            QCOMPARE(form->lblVooTrecho->Caption().section(QStringLiteral("    "), 4),
                     takeOffs.at(row));
            QCOMPARE(breakdown(form), breakdowns.at(row));
        }

        // The deleted flight goes back as a date-time value and finds its own row only.
        QTest::keyClick(form->dbgVooProgServ->View(), Qt::Key_Up);
        form->cdsVooProgServ->Delete();
        QCOMPARE(host.messages(), QStringList());
        // The counts come from the database straight after the deletion, with no wait, so the
        // change must be stored by the time Delete() returns. The two neighbours belong to the
        // same programme and must each still be there once.
        QCOMPARE(storedFlights(database, QStringLiteral("2026-03-02 14:35:07")), 0);
        QCOMPARE(storedFlights(database, QStringLiteral("2026-03-02 14:36:00")), 1);
        QCOMPARE(storedFlights(database, QStringLiteral("2026-03-02 00:00:00")), 1);
    }
};

QTEST_MAIN(tst_e2e_timezones)
#include "tst_e2e_timezones.moc"
