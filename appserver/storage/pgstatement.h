#pragma once
// A statement prepared once on a PostgreSQL connection and run many times, through libpq on
// the handle of Qt's connection, as the server's own client loop would: the values go as
// text parameters of the prepared statement and the rows come back in one result. Qt's
// driver runs a prepared statement as an EXECUTE text with the values written into it, a
// result per row and a QVariant per value, which for a short read cost more than the
// database's own work. The statement's "?" placeholders become $1, $2, ...; failures throw
// StorageError naming the step and the server's SQLSTATE. The server's copy of the
// statement is released with this object while its connection is still the one open.
#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace appserver::storage::detail {

class PgStatement {
public:
    // The libpq connection behind a QPSQL connection; null for any other driver.
    static pg_conn* handleOf(const QSqlDatabase& db);

    PgStatement(QSqlDatabase& db, const QString& step, const QString& statement);
    ~PgStatement();
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

    // Runs with these values (texts and numbers; a null value is NULL); the rows are then
    // read with next(). StorageError too when the connection was opened again since.
    void run(const QVariantList& values);
    bool next();
    // The current row's column as its UTF-8 bytes (nothing for NULL) or as a number (0 for
    // NULL).
    std::optional<QByteArrayView> bytes(int column) const;
    double number(int column) const;

private:
    void clear();

    QSqlDatabase db_;
    QString step_;
    pg_conn* connection_;
    QByteArray name_;
    std::vector<QByteArray> texts_; // the values of the run, which libpq reads in place
    pg_result* result_ = nullptr;
    int rows_ = 0;
    int row_ = -1;
};

} // namespace appserver::storage::detail
