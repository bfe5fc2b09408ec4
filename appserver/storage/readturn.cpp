#include "storage/readturn.h"

#include "storage/storageerror.h"

#include <sqlite3.h>

#include <utility>

namespace appserver::storage {

namespace {

// Runs a statement that returns no row; false when it fails.
bool ran(HotRead& statement) {
    try {
        return !statement.run({}).next();
    } catch (const StorageError&) {
        return false;
    }
}

} // namespace

ReadTurn::ReadTurn(QSqlDatabase& db)
    : db_(db), begin_(db, QStringLiteral("iniciar a leitura do turno"), QStringLiteral("BEGIN")),
      commit_(db, QStringLiteral("encerrar a leitura do turno"), QStringLiteral("COMMIT")),
      rollback_(db, QStringLiteral("desfazer a leitura do turno"), QStringLiteral("ROLLBACK")) {}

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
    if (handle && sqlite3_get_autocommit(handle) && ran(begin_)) {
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
    if (!ran(commit_)) {
        ran(rollback_);
    }
}

} // namespace appserver::storage
