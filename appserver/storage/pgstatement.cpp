/*
 * Runs a prepared PostgreSQL read through libpq on the connection Qt opened. The constructor
 * prepares the statement under a name of its own, run() sends the values as text and receives the
 * whole result, and next() moves through it in memory. The handle seen at preparation is kept and
 * compared later, because a statement exists only in the session that prepared it. Each failure is
 * copied into a StorageError before the result holding its text is cleared.
 */
#include "storage/pgstatement.h"

#include "storage/storageerror.h"

#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

#include <atomic>

namespace appserver::storage::detail {

namespace {

// "?" outside quoted literals and names becomes $1, $2, ... in order.
QByteArray numberedPlaceholders(const QString& statement) {
    // For example, "A = ? AND B = '?' AND C = ?" becomes "A = $1 AND B = '?' AND C = $2".
    const QByteArray text = statement.toUtf8();
    QByteArray numbered;
    numbered.reserve(text.size() + 16);
    char quote = 0;
    int next = 1;
    for (const char c : text) {
        if (quote != 0) {
            // Only the same mark closes a quote. A doubled mark, as in 'it''s', closes and opens
            // again at once, so the text after it still counts as quoted.
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            numbered += '$' + QByteArray::number(next++);
            continue;
        }
        numbered += c;
    }
    return numbered;
}

// Unique in the process, so a statement never meets another's name, on any connection.
QByteArray freshName() {
    static std::atomic<quint64> count{0};
    return "mac_hot_" + QByteArray::number(count.fetch_add(1, std::memory_order_relaxed));
}

QByteArray textOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
        // The shortest form that reads back as the same double: 0.1 is sent as "0.1".
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QByteArray::number(value.toLongLong());
    default:
        return value.toString().toUtf8();
    }
}

StorageError failureOf(const QString& step, const PGresult* result) {
    // Without a result, when the connection is not usable, both fields stay empty and only the
    // step describes the failure.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return StorageError(step, QSqlError(QString(), QString::fromUtf8(message),
                                        QSqlError::StatementError, QString::fromLatin1(state)));
}

} // namespace

pg_conn* PgStatement::handleOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0) {
        return nullptr;
    }
    return *static_cast<pg_conn* const*>(handle.constData());
}

PgStatement::PgStatement(QSqlDatabase& db, const QString& step, const QString& statement)
    : db_(db), step_(step), connection_(handleOf(db)), name_(freshName()) {
    if (!connection_ || !db.isOpen()) {
        throw failureOf(step_, nullptr);
    }
    // No parameter types are given, so the server infers each one from its place in the statement.
    PGresult* prepared = PQprepare(connection_, name_.constData(),
                                   numberedPlaceholders(statement).constData(), 0, nullptr);
    const bool done = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    // Built before PQclear, which frees the message it is read from.
    const StorageError failure = failureOf(step_, prepared);
    PQclear(prepared);
    if (!done) {
        throw failure;
    }
}

PgStatement::~PgStatement() {
    clear();
    // Only on the connection it was prepared on: one opened since holds no such statement.
    if (db_.isOpen() && handleOf(db_) == connection_ && PQstatus(connection_) == CONNECTION_OK) {
        // The outcome is dropped, as a destructor has nobody to report it to.
        PQclear(PQexec(connection_, ("DEALLOCATE " + name_).constData()));
    }
}

void PgStatement::clear() {
    // PQclear accepts null, so clear() may be called at any time, also twice.
    PQclear(result_);
    result_ = nullptr;
    rows_ = 0;
    row_ = -1;
}

void PgStatement::run(const QVariantList& values) {
    // The old rows go first, so a run that fails leaves none behind to be read.
    clear();
    if (!db_.isOpen() || handleOf(db_) != connection_) {
        throw failureOf(step_, nullptr); // prepared on the connection before it was reopened
    }
    texts_.resize(values.size());
    std::vector<const char*> parameters(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i].isNull()) {
            // A null pointer is how libpq receives SQL NULL; an empty text is sent as a pointer to
            // an empty string.
            parameters[i] = nullptr;
            continue;
        }
        texts_[i] = textOf(values[i]);
        parameters[i] = texts_[i].constData();
    }
    // Without lengths and formats every parameter is text ending in a zero byte; the last 0 asks
    // for the result as text too, which number() relies on.
    result_ = PQexecPrepared(connection_, name_.constData(), int(parameters.size()),
                             parameters.data(), nullptr, nullptr, 0);
    // Only a statement that returns rows passes, even if there are none; a plain command ends as a
    // failure here.
    if (PQresultStatus(result_) != PGRES_TUPLES_OK) {
        const StorageError failure = failureOf(step_, result_);
        clear();
        throw failure;
    }
    rows_ = PQntuples(result_);
}

bool PgStatement::next() {
    // row_ starts at -1. With two rows it becomes 0, then 1, and the third call frees the result
    // and returns false, as would any later one.
    if (row_ + 1 < rows_) {
        ++row_;
        return true;
    }
    clear();
    return false;
}

std::optional<QByteArrayView> PgStatement::bytes(int column) const {
    if (PQgetisnull(result_, row_, column)) {
        return std::nullopt;
    }
    // The view points into the result, so it ends with the next clear(): at the end of the rows or
    // on the next run.
    return QByteArrayView(PQgetvalue(result_, row_, column), PQgetlength(result_, row_, column));
}

double PgStatement::number(int column) const {
    if (PQgetisnull(result_, row_, column)) {
        return 0;
    }
    return QByteArrayView(PQgetvalue(result_, row_, column), PQgetlength(result_, row_, column))
        .toDouble();
}

} // namespace appserver::storage::detail
