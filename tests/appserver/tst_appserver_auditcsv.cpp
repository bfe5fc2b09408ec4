// The audit trail as CSV: what a desk said of itself (host name, user) lands in a
// spreadsheet, so no cell may run as a formula there, and the two layouts are each what
// their readers split and decode.
#include "administration/auditreport.h"

#include <QTest>

namespace {

appserver::storage::AuditRecord recordOfUser(const QString& user) {
    appserver::storage::AuditRecord record;
    record.time = QDateTime(QDate(2026, 12, 18), QTime(9, 13, 2));
    record.subject.branch = QStringLiteral("GRU1");
    record.subject.company = QStringLiteral("0101");
    record.subject.programme = QStringLiteral("0000000001");
    record.desk = {QStringLiteral("balcao-07"), user, QStringLiteral("GRU1"),
                   QStringLiteral("10.0.0.57")};
    return record;
}

// The user's cell of the one record's line, as written (quotes and all).
QString userCell(const QString& csv, QChar separator) {
    const QStringList lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QString line = lines.value(1);
    const QString before = QStringLiteral("balcao-07") + separator;
    const QString after = separator + QStringLiteral("GRU1") + separator + "10.0.0.57";
    const qsizetype start = line.indexOf(before);
    if (start < 0 || !line.endsWith(after)) {
        return QStringLiteral("(line not as expected: %1)").arg(line);
    }
    const qsizetype from = start + before.size();
    return line.mid(from, line.size() - after.size() - from);
}

} // namespace

class tst_appserver_auditcsv : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formulaCellsAreText_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << "maria"
                               << "maria";
        QTest::newRow("equals") << "=1+1"
                                << "'=1+1";
        QTest::newRow("plus") << "+55"
                              << "'+55";
        QTest::newRow("minus") << "-2"
                               << "'-2";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("blanks before equals") << "  =HYPERLINK(\"x\")"
                                              << "\"'  =HYPERLINK(\"\"x\"\")\"";
        QTest::newRow("tab before plus") << "\t+1"
                                         << "'\t+1";
        QTest::newRow("equals inside") << "a=b"
                                       << "a=b";
        QTest::newRow("only blanks") << "   "
                                     << "   ";
        QTest::newRow("separator inside") << "souza, maria"
                                          << "\"souza, maria\"";
    }
    void formulaCellsAreText() {
        QFETCH(QString, user);
        QFETCH(QString, cell);
        QCOMPARE(userCell(appserver::administration::auditCsv({recordOfUser(user)}), u','), cell);
    }

    // Brazil's layout: ';' between the cells, so a comma in a value needs no quotes but a
    // semicolon does, and the byte-order mark first, once.
    void brazilianLayout() {
        const appserver::administration::CsvLayout layout{u';', true};
        const QString csv =
            appserver::administration::auditCsv({recordOfUser("souza, maria")}, layout);
        QVERIFY(csv.startsWith(QChar(0xFEFF) + QStringLiteral("Data/hora;Ação;Filial;")));
        QCOMPARE(csv.count(QChar(0xFEFF)), 1);
        QCOMPARE(userCell(csv, u';'), QStringLiteral("souza, maria"));
        QCOMPARE(userCell(appserver::administration::auditCsv({recordOfUser("a;b")}, layout), u';'),
                 QStringLiteral("\"a;b\""));
        QCOMPARE(userCell(appserver::administration::auditCsv({recordOfUser(" -1")}, layout), u';'),
                 QStringLiteral("' -1"));
        QVERIFY(!appserver::administration::auditCsv({recordOfUser("maria")})
                     .startsWith(QChar(0xFEFF)));
    }
};

QTEST_GUILESS_MAIN(tst_appserver_auditcsv)
#include "tst_appserver_auditcsv.moc"
