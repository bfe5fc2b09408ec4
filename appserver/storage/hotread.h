#pragma once
// A read the serving path repeats on every cursor move, prepared once per connection and
// run many times. On SQLite it goes through the engine's own C interface on the
// connection's handle: for these short reads Qt SQL's result layer (a QVariant per value,
// its bind and row buffers) costs about as much as the engine's own work. On PostgreSQL
// it goes through libpq on the connection's handle (pgstatement.h). Both run the same
// statement text with positional placeholders and the same bound values; failures throw
// StorageError naming the step.
#include "storage/pgstatement.h"

#include "wire/recenttexts.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace appserver::storage {

// The engine's handle behind a QSQLITE connection; null for any other driver, or when closed.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// Closes a connection the hot reads may hold statements on, finalizing those first:
// SQLite refuses to close a handle with live statements, and Qt then drops the handle
// still open, with its files. A read released so prepares itself again on its next run.
void closeDatabase(QSqlDatabase& db);

class HotRead {
public:
    HotRead(QSqlDatabase& db, const QString& step, const QString& statement);
    ~HotRead();
    HotRead(const HotRead&) = delete;
    HotRead& operator=(const HotRead&) = delete;

    // Runs with these values (texts and numbers; a null value binds NULL); the rows are
    // then read with next() until it returns false, or until the next run. StorageError
    // too when the connection was opened again since the statement was prepared.
    HotRead& run(const QVariantList& values);
    bool next();
    // The current row's column as text (a null string for NULL) or as a number (0 for NULL).
    QString text(int column) const;
    double number(int column) const;
    // The same text, shared with the one kept in `recent` for the same bytes (and kept
    // there when new): for a list's columns, which repeat a few values.
    QString text(int column, wire::RecentTexts& recent) const;

private:
    friend void closeDatabase(QSqlDatabase& db);
    void prepare(sqlite3* handle);
    void release();
    [[noreturn]] void fail(int code) const;
    // The current row's column as the engine holds it, UTF-8; nothing for NULL.
    std::optional<QByteArrayView> bytes(int column) const;

    QSqlDatabase db_;
    QString step_;
    QByteArray statementText_;
    sqlite3_stmt* statement_ = nullptr;
    std::vector<QByteArray> texts_;         // the bound texts, which the engine reads in place
    std::optional<detail::PgStatement> pg_; // when the driver is not SQLite
};

} // namespace appserver::storage
