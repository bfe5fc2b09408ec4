/*
 * Runs repeated reads on either SQLite's C interface or a PgStatement, chosen once in the
 * constructor by the connection's driver. run() binds the values, next() steps through the rows
 * and text() or number() read the current one. SQLite statements are also listed by engine handle
 * in a registry shared by all threads, under a mutex, so closeDatabase() can finalize them before
 * the handle goes. A read finalized that way has a null statement, and its next run() prepares it
 * again.
 */
#include "storage/hotread.h"

#include "storage/storageerror.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace appserver::storage {

namespace {

// The SQLite reads prepared on each engine handle, so that closeDatabase() can finalize
// them, whichever thread made them.
std::mutex liveLock;
// Holds plain pointers without owning them: a read enters in prepare() and must leave in release()
// or closeDatabase(), or the list would point at a destroyed object.
std::unordered_map<sqlite3*, std::vector<HotRead*>> liveReads;

} // namespace

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    // The type name is checked before the cast below, which reads the variant's data as a sqlite3
    // pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3* const*>(handle.constData());
}

void closeDatabase(QSqlDatabase& db) {
    // A connection already closed has no handle to look up, and only the close below remains.
    if (sqlite3* handle = db.isOpen() ? sqliteHandle(db) : nullptr) {
        const std::lock_guard<std::mutex> locked(liveLock);
        const auto found = liveReads.find(handle);
        if (found != liveReads.end()) {
            for (HotRead* read : found->second) {
                sqlite3_finalize(read->statement_);
                // The null tells release() that there is nothing left to finalize, and run() that
                // it must prepare again.
                read->statement_ = nullptr;
            }
            liveReads.erase(found);
        }
    }
    db.close();
}

HotRead::HotRead(QSqlDatabase& db, const QString& step, const QString& statement)
    : db_(db), step_(step), statementText_(statement.toUtf8()) {
    sqlite3* handle = sqliteHandle(db);
    if (!handle) {
        pg_.emplace(db, step, statement);
        return;
    }
    prepare(handle);
}

HotRead::~HotRead() {
    release();
}

void HotRead::prepare(sqlite3* handle) {
    const int code =
        sqlite3_prepare_v3(handle, statementText_.constData(), int(statementText_.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    if (code != SQLITE_OK) {
        fail(code);
    }
    // Reached only after a successful prepare, so a statement that failed is never listed.
    const std::lock_guard<std::mutex> locked(liveLock);
    liveReads[handle].push_back(this);
}

void HotRead::release() {
    if (!statement_) {
        return;
    }
    {
        const std::lock_guard<std::mutex> locked(liveLock);
        // The key comes from the statement itself, not from db_, which may have been opened again
        // on another handle.
        const auto found = liveReads.find(sqlite3_db_handle(statement_));
        if (found != liveReads.end()) {
            std::erase(found->second, this);
            if (found->second.empty()) {
                liveReads.erase(found);
            }
        }
    }
    sqlite3_finalize(statement_);
    statement_ = nullptr;
}

void HotRead::fail(int code) const {
    // The result code gives both the message and the native error code: SQLITE_MISUSE, for
    // example, arrives as "21".
    throw StorageError(step_, QSqlError(QString(), QString::fromUtf8(sqlite3_errstr(code)),
                                        QSqlError::StatementError, QString::number(code)));
}

HotRead& HotRead::run(const QVariantList& values) {
    if (pg_) {
        pg_->run(values);
        return *this;
    }
    if (!statement_) {
        sqlite3* handle = sqliteHandle(db_);
        if (!handle) {
            fail(SQLITE_MISUSE); // the connection is closed
        }
        prepare(handle); // released as its connection closed
    } else if (sqliteHandle(db_) != sqlite3_db_handle(statement_)) {
        fail(SQLITE_MISUSE); // prepared on the connection before it was opened again
    }
    // SQLite refuses to bind on a statement still in the middle of its rows, as when the last
    // reader stopped early. The return value is ignored because it only repeats the error of the
    // last step.
    sqlite3_reset(statement_);
    texts_.resize(values.size());
    for (int i = 0; i < int(values.size()); ++i) {
        const QVariant& value = values[i];
        int code = SQLITE_OK;
        if (value.isNull()) {
            // SQLite numbers parameters from 1, the list from 0: values[0] goes to the first
            // placeholder as parameter 1.
            code = sqlite3_bind_null(statement_, i + 1);
        } else if (value.typeId() == QMetaType::Double) {
            code = sqlite3_bind_double(statement_, i + 1, value.toDouble());
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            code = sqlite3_bind_int64(statement_, i + 1, value.toLongLong());
        } else {
            // Kept until the next run's binding, so the engine need not copy it.
            texts_[i] = value.toString().toUtf8();
            code = sqlite3_bind_text(statement_, i + 1, texts_[i].constData(),
                                     int(texts_[i].size()), SQLITE_STATIC);
        }
        if (code != SQLITE_OK) {
            fail(code);
        }
    }
    return *this;
}

bool HotRead::next() {
    if (pg_) {
        return pg_->next();
    }
    // On SQLite the query does its work here, not in run(), so errors of execution surface from
    // next(). Stop at false: another step would run the statement again from its first row.
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) {
        return true;
    }
    sqlite3_reset(statement_); // ends the statement's read transaction, unless a turn's is open
    if (code != SQLITE_DONE) {
        fail(code);
    }
    return false;
}

std::optional<QByteArrayView> HotRead::bytes(int column) const {
    if (pg_) {
        return pg_->bytes(column);
    }
    // The text is asked for before its length, since this call may convert the value to UTF-8 and
    // the length must be that of the converted form. The view is valid only until the statement
    // moves on or is reset.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!data) {
        return std::nullopt;
    }
    return QByteArrayView(data, sqlite3_column_bytes(statement_, column));
}

QString HotRead::text(int column) const {
    // Decoding copies the bytes, so the returned string stays valid after next().
    const std::optional<QByteArrayView> utf8 = bytes(column);
    return utf8 ? QString::fromUtf8(*utf8) : QString();
}

QString HotRead::text(int column, wire::RecentTexts& recent) const {
    const std::optional<QByteArrayView> utf8 = bytes(column);
    if (!utf8) {
        return {};
    }
    // The lookup uses the raw bytes, so a repeated value is not decoded again.
    if (const QString* known = recent.find(column, *utf8)) {
        return *known;
    }
    QString text = QString::fromUtf8(*utf8);
    recent.keep(column, *utf8, text);
    return text;
}

double HotRead::number(int column) const {
    return pg_ ? pg_->number(column) : sqlite3_column_double(statement_, column);
}

} // namespace appserver::storage
