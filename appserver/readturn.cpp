#include "readturn.h"

#include "hotread.h"

#include <sqlite3.h>

#include <utility>

namespace appserver {

ReadTurn::ReadTurn(QSqlDatabase& db) : db_(db) {}

ReadTurn::~ReadTurn() {
    close();
}

void ReadTurn::open() {
    open_ = true;
}

void ReadTurn::close() {
    open_ = false;
    end();
}

void ReadTurn::beforeCall(bool readsOnly) {
    if (!readsOnly) {
        end();
        return;
    }
    if (!open_ || begun_) {
        return;
    }
    sqlite3* handle = sqliteHandle(db_);
    // A deferred BEGIN touches no file: the snapshot comes with the first read.
    if (handle && sqlite3_get_autocommit(handle) &&
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
        begun_ = handle;
    }
}

void ReadTurn::end() {
    sqlite3* begun = std::exchange(begun_, nullptr);
    if (!begun) {
        return;
    }
    // Closing the connection (it was opened again since) ended the transaction already.
    sqlite3* handle = sqliteHandle(db_);
    if (handle != begun || sqlite3_get_autocommit(handle)) {
        return;
    }
    if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

} // namespace appserver
