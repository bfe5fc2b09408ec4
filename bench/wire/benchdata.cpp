/*
 * Finds and prepares the programmes the benchmarks run on, straight through SQL. Each public
 * function that touches the database opens its own connection and closes it on return, so what
 * passes between them is plain values: a programme found by one is the source another copies, and
 * a copy can be searched for its first flight. A failed statement or a missing row ends in
 * std::runtime_error, except for the counts, which fall back to 0 without a row.
 */
#include "benchdata.h"

#include "storage/storeddatetime.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace bench {

namespace {

// The connection name is the same for every instance, so two must not be alive at once;
// countFlights borrows its caller's for that reason. Queries have to be gone before removeDatabase
// runs, which holds as long as they are declared after the Connection and so destroyed first.
class Connection {
public:
    explicit Connection(const QString& database) : name_(QStringLiteral("bench-data")) {
        appserver::storage::openDatabase(databaseOf(database), name_);
    }
    ~Connection() { QSqlDatabase::removeDatabase(name_); }

    QSqlQuery run(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery query(QSqlDatabase::database(name_));
        query.prepare(sql);
        // Values are bound by position, so their order must be that of the ? marks in the
        // statement.
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        if (!query.exec()) {
            throw std::runtime_error(query.lastError().text().toStdString());
        }
        return query;
    }
    QSqlDatabase database() const { return QSqlDatabase::database(name_); }

private:
    QString name_;
};

int countFlights(Connection& c, const Programme& p) {
    QSqlQuery q = c.run(QStringLiteral("SELECT COUNT(*) FROM VOOPROGSERV"
                                       " WHERE CDFILIAL = ? AND NRPROGSERV = ?"),
                        {p.branch, p.number});
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

appserver::storage::DatabaseUrl databaseOf(const QString& argument) {
    // A command-line argument: a password in it is refused.
    auto url = common::parseDatabaseUrl(argument, common::Readers::Anyone);
    // The parser gave a reason instead of a URL. An argument with a colon is treated as a faulty
    // URL and the reason is passed on; one without, such as bench.db, is taken as the path of a
    // SQLite file.
    if (const auto* reason = std::get_if<QString>(&url)) {
        if (argument.contains(QLatin1Char(':'))) {
            throw std::runtime_error(argument.toStdString() + ": " + reason->toStdString());
        }
        return {appserver::storage::DatabaseUrl::Kind::Sqlite, argument};
    }
    return std::get<appserver::storage::DatabaseUrl>(url);
}

Programme largestProgramme(const QString& database) {
    Connection c(database);
    // Numbers starting with 99 are the copies made by programmeWithFlights; left in, a copy could
    // be picked as the source of further copies. The inner join drops programmes without flights,
    // so the count returned is at least 1.
    QSqlQuery q = c.run(QStringLiteral(
        "SELECT P.CDFILIAL, P.CDCIA, P.NRPROGSERV, COUNT(*) AS N FROM PROGSERV P"
        " JOIN VOOPROGSERV V ON V.CDFILIAL = P.CDFILIAL AND V.NRPROGSERV = P.NRPROGSERV"
        " WHERE P.IDSITUACAO = 'P' AND P.NRPROGSERV NOT LIKE '99%'"
        " GROUP BY P.CDFILIAL, P.CDCIA, P.NRPROGSERV ORDER BY N DESC LIMIT 1"));
    if (!q.next()) {
        throw std::runtime_error("no pending programme in " + database.toStdString());
    }
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toInt()};
}

Programme programmeWithFlights(const QString& database, const Programme& source, int flights) {
    Connection c(database);
    Programme copy = source;
    // The size is padded with zeros to eight digits, so 5000 flights give the number 9900005000.
    copy.number = QStringLiteral("99%1").arg(flights, 8, 10, QLatin1Char('0'));
    copy.flights = flights;
    // Only the number of flights is compared; a copy that matches is reused without any write.
    if (countFlights(c, copy) == flights) {
        return copy;
    }
    // If a statement below throws, the connection closes without a commit and the partial copy is
    // discarded.
    c.database().transaction();
    // In the order of the marks in the three INSERTs: the new number first, then the branch and
    // number of the source.
    const QVariantList key{copy.number, source.branch, source.number};
    // Clears a copy of another count from the bottom up: classes, flights, programme. The inserts
    // go the other way, so no row is written before the one it belongs to.
    c.run(QStringLiteral("DELETE FROM SIGLACOMP WHERE CDFILIAL = ? AND NRPROGSERV = ?"),
          {copy.branch, copy.number});
    c.run(QStringLiteral("DELETE FROM VOOPROGSERV WHERE CDFILIAL = ? AND NRPROGSERV = ?"),
          {copy.branch, copy.number});
    c.run(QStringLiteral("DELETE FROM PROGSERV WHERE CDFILIAL = ? AND NRPROGSERV = ?"),
          {copy.branch, copy.number});
    c.run(QStringLiteral("INSERT INTO PROGSERV (CDFILIAL, NRPROGSERV, CDCIA, DTDECOLINI,"
                         " DTDECOLFIN, IDSITUACAO, DTCANCEL)"
                         " SELECT CDFILIAL, ?, CDCIA, DTDECOLINI, DTDECOLFIN, 'P', NULL"
                         " FROM PROGSERV WHERE CDFILIAL = ? AND NRPROGSERV = ?"),
          key);
    // Sorted as in firstFlight, so the copy opens with the source's own first flight whatever the
    // limit.
    c.run(QStringLiteral("INSERT INTO VOOPROGSERV (CDFILIAL, NRPROGSERV, NRVOO, CDTRECHO,"
                         " DTDECOLVOO, CDBASEORI, CDBASEDES, VRPEROCUPACAO, QTDIASPROD)"
                         " SELECT CDFILIAL, ?, NRVOO, CDTRECHO, DTDECOLVOO, CDBASEORI,"
                         " CDBASEDES, VRPEROCUPACAO, QTDIASPROD FROM VOOPROGSERV"
                         " WHERE CDFILIAL = ? AND NRPROGSERV = ?"
                         " ORDER BY DTDECOLVOO, NRVOO, CDTRECHO LIMIT ?"),
          key + QVariantList{flights});
    // Has to run after the flights are in: the join to the new number's flights keeps out the
    // classes of flights beyond the limit.
    c.run(QStringLiteral("INSERT INTO SIGLACOMP (CDFILIAL, NRPROGSERV, NRVOO, CDTRECHO,"
                         " DTDECOLVOO, SGCLASSE, QTPAXSBYCVS, QTTOTPAXCVS)"
                         " SELECT S.CDFILIAL, V.NRPROGSERV, S.NRVOO, S.CDTRECHO, S.DTDECOLVOO,"
                         " S.SGCLASSE, S.QTPAXSBYCVS, S.QTTOTPAXCVS FROM SIGLACOMP S"
                         " JOIN VOOPROGSERV V ON V.CDFILIAL = S.CDFILIAL AND V.NRPROGSERV = ?"
                         " AND V.NRVOO = S.NRVOO AND V.CDTRECHO = S.CDTRECHO"
                         " AND V.DTDECOLVOO = S.DTDECOLVOO"
                         " WHERE S.CDFILIAL = ? AND S.NRPROGSERV = ?"),
          key);
    c.database().commit();
    // A source that is too small makes LIMIT return fewer rows without an error, so the result is
    // counted.
    if (countFlights(c, copy) != flights) {
        throw std::runtime_error("source programme has too few flights");
    }
    return copy;
}

FlightRef firstFlight(const QString& database, const Programme& programme) {
    Connection c(database);
    QSqlQuery q = c.run(QStringLiteral("SELECT NRVOO, CDTRECHO, DTDECOLVOO FROM VOOPROGSERV"
                                       " WHERE CDFILIAL = ? AND NRPROGSERV = ?"
                                       " ORDER BY DTDECOLVOO, NRVOO, CDTRECHO LIMIT 1"),
                        {programme.branch, programme.number});
    if (!q.next()) {
        throw std::runtime_error("programme without flights");
    }
    const QString stored = q.value(2).toString();
    const QDateTime takeOff = appserver::storage::fromStored(stored);
    // A stored 2027-01-08 00:00:00 becomes 08/01/2027, and 05:35:00 on that day becomes 08/01/2027
    // 05:35:00.
    const QString text = takeOff.time() == QTime(0, 0)
                             ? takeOff.toString(QStringLiteral("dd/MM/yyyy"))
                             : takeOff.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return {q.value(0).toString(), q.value(1).toString(), text, stored};
}

int flightCount(const QString& database) {
    Connection c(database);
    // Copies made by programmeWithFlights are counted too.
    QSqlQuery q = c.run(QStringLiteral("SELECT COUNT(*) FROM VOOPROGSERV"));
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace bench
