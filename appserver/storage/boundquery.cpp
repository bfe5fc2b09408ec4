/*
 * Prepares, binds and executes SQL, turning each failure into a StorageError. The one-shot
 * runBound() and the reusable BoundStatement share the same two helpers; BoundStatement prepares
 * in its constructor and only binds and executes on each run.
 */
#include "storage/boundquery.h"

#include "storage/storageerror.h"

namespace appserver::storage {

namespace {

void prepare(QSqlQuery& query, const QString& step, const QString& statement) {
    // Set before execution, so the result is read once, forwards with next(), and need not be
    // cached for moving back.
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        throw StorageError(step, query.lastError());
    }
}

void bindAndRun(QSqlQuery& query, const QString& step, const QVariantList& values) {
    for (qsizetype i = 0; i < values.size(); ++i) {
        query.bindValue(int(i), values[i]);
    }
    if (!query.exec()) {
        throw StorageError(step, query.lastError());
    }
}

} // namespace

BoundStatement::BoundStatement(QSqlDatabase& db, const QString& step, const QString& statement)
    : step_(step), query_(db) {
    prepare(query_, step_, statement);
}

// The reference is to the member query, so it must not outlive this object.
QSqlQuery& BoundStatement::run(const QVariantList& values) {
    bindAndRun(query_, step_, values);
    return query_;
}

void runPlain(QSqlDatabase& db, const QString& step, const QString& statement) {
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        throw StorageError(step, query.lastError());
    }
}

QSqlQuery runBound(QSqlDatabase& db, const QString& step, const QString& statement,
                   const QVariantList& values) {
    QSqlQuery query(db);
    prepare(query, step, statement);
    bindAndRun(query, step, values);
    return query;
}

} // namespace appserver::storage
