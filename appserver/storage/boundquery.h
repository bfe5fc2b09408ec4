#pragma once
// Statements with their values bound to positional placeholders; values are never written
// into the statement text. Failures throw StorageError naming the step.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace appserver::storage {

// A statement prepared once and run many times, as bulk inserts need.
class BoundStatement {
public:
    BoundStatement(QSqlDatabase& db, const QString& step, const QString& statement);

    // Runs with these values; the query holds the result until the next run.
    QSqlQuery& run(const QVariantList& values);

private:
    QString step_;
    QSqlQuery query_;
};

// Runs a statement that takes no values and cannot be prepared (schema statements).
void runPlain(QSqlDatabase& db, const QString& step, const QString& statement);

// Prepares and runs one statement, returning its result.
QSqlQuery runBound(QSqlDatabase& db, const QString& step, const QString& statement,
                   const QVariantList& values);

} // namespace appserver::storage
