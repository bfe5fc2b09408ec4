/*
 * Runs one prepared statement many times, straight through SQLite's C interface when the
 * connection is a QSQLITE one and through Qt's query classes for any other driver. The constructor
 * picks the path once, and each method then branches on whether query_ is set. A caller calls run
 * with the values, then next until it returns false, reading columns with text or number after
 * each true. Failures on the direct path leave as StorageError carrying the step's name.
 */
#include "hotread.h"

#include "storageerror.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace appserver {

namespace {

// The engine's handle behind a QSQLITE connection; null for any other driver.
sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    // The variant holds a pointer of the driver's own type, so the type's name is compared before
    // the cast; reading another driver's handle as a sqlite3* would be undefined.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

HotRead::HotRead(QSqlDatabase& db, const QString& step, const QString& statement)
    : db_(db), step_(step) {
    sqlite3* handle = sqliteHandle(db);
    if (!handle) {
        query_.emplace(db, step, statement);
        return;
    }
    const QByteArray text = statement.toUtf8();
    const int code = sqlite3_prepare_v3(handle, text.constData(), int(text.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    // On an error SQLite sets the statement to null, so throwing here, which skips the destructor,
    // leaves nothing to finalize.
    if (code != SQLITE_OK) {
        fail(code);
    }
}

HotRead::~HotRead() {
    sqlite3_finalize(statement_);
}

// The message is looked up from the code alone, not from the connection's last error, so it also
// fits a code raised here, such as SQLITE_MISUSE.
void HotRead::fail(int code) const {
    throw StorageError(step_, QSqlError(QString(), QString::fromUtf8(sqlite3_errstr(code)),
                                        QSqlError::StatementError, QString::number(code)));
}

HotRead& HotRead::run(const QVariantList& values) {
    if (query_) {
        rows_ = &query_->run(values);
        return *this;
    }
    if (sqliteHandle(db_) != sqlite3_db_handle(statement_)) {
        fail(SQLITE_MISUSE); // prepared on the connection before it was opened again
    }
    // SQLite refuses to bind to a statement still in the middle of its rows. Bindings outlive a
    // reset, so the list must cover every placeholder or an earlier run's value stays in force.
    sqlite3_reset(statement_);
    for (int i = 0; i < int(values.size()); ++i) {
        const QVariant& value = values[i];
        int code = SQLITE_OK;
        if (value.isNull()) {
            code = sqlite3_bind_null(statement_, i + 1);
        } else if (value.typeId() == QMetaType::Double) {
            code = sqlite3_bind_double(statement_, i + 1, value.toDouble());
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            code = sqlite3_bind_int64(statement_, i + 1, value.toLongLong());
        } else {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once: text is destroyed at the end
            // of this branch, before the first step reads it.
            code = sqlite3_bind_text(statement_, i + 1, text.constData(), int(text.size()),
                                     SQLITE_TRANSIENT);
        }
        if (code != SQLITE_OK) {
            fail(code);
        }
    }
    return *this;
}

bool HotRead::next() {
    if (query_) {
        if (rows_->next()) {
            return true;
        }
        rows_->finish();
        return false;
    }
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) {
        return true;
    }
    sqlite3_reset(statement_); // ends the statement's read transaction at once
    if (code != SQLITE_DONE) {
        fail(code);
    }
    return false;
}

QString HotRead::text(int column) const {
    if (query_) {
        return rows_->value(column).toString();
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // The length is asked for after the text, so it counts the UTF-8 bytes just fetched. A NULL
    // column gives a null QString, an empty text one that is not null.
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, column)) : QString();
}

QString HotRead::text(int column, ds::RecentTexts& recent) const {
    if (query_) {
        return rows_->value(column).toString();
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!bytes) {
        return {};
    }
    const QByteArrayView utf8(bytes, sqlite3_column_bytes(statement_, column));
    // A value seen before in this column comes back as the QString already decoded, without
    // converting its bytes again.
    if (const QString* known = recent.find(column, utf8)) {
        return *known;
    }
    QString text = QString::fromUtf8(utf8);
    recent.keep(column, utf8, text);
    return text;
}

double HotRead::number(int column) const {
    return query_ ? rows_->value(column).toDouble() : sqlite3_column_double(statement_, column);
}

} // namespace appserver
