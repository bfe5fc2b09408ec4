/*
 * Keeps a database transaction open so that other sessions wanting the same data must wait, and
 * counts such sessions through pg_stat_activity. The constructor opens the transaction and notes
 * in held_ whether that worked; release(), which the destructor also calls, rolls it back.
 */
#include "programmelock.h"

#include "storage/boundquery.h"

#include <QSqlQuery>

#include <utility>

namespace {

bool run(QSqlDatabase& db, const QString& statement) {
    QSqlQuery query(db);
    return query.exec(statement);
}

bool runBound(QSqlDatabase& db, const QString& statement, const QVariantList& values) {
    try {
        appserver::storage::runBound(db, statement, statement, values);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

ProgrammeLock::ProgrammeLock(QSqlDatabase& db, const QString& branch, const QString& number)
    : db_(db) {
    if (db_.driverName() == QLatin1String("QSQLITE")) {
        // IMMEDIATE takes the write lock at once; a plain BEGIN would take it only at the first
        // write.
        held_ = run(db_, QStringLiteral("BEGIN IMMEDIATE"));
        return;
    }
    // The row must exist, as FOR UPDATE locks only the rows it finds.
    held_ = run(db_, QStringLiteral("BEGIN")) &&
            runBound(db_,
                     QStringLiteral("SELECT 1 FROM PROGSERV WHERE CDFILIAL = ? AND NRPROGSERV = ?"
                                    " FOR UPDATE"),
                     {branch, number});
}

void ProgrammeLock::release() {
    // Clearing the flag first makes a second release() do nothing.
    if (std::exchange(held_, false)) {
        run(db_, QStringLiteral("ROLLBACK"));
    }
}

int otherSessions(QSqlDatabase& db, const QString& condition) {
    QSqlQuery query(db);
    query.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                              "current_database() AND pid <> pg_backend_pid() AND ") +
               condition);
    return query.next() ? query.value(0).toInt() : -1;
}
