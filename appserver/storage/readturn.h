#pragma once
// The read transaction that the pure reads of one poll-loop turn share on SQLite. Starting
// and ending a read transaction (the file locks, a look at the write-ahead log) costs the
// engine more than a short read itself, and a turn often answers several desks at once.
// The worker opens the turn once every ready connection's bytes are in; the snapshot,
// taken by the first read after that, is then never older than a commit that finished
// before any of the turn's requests arrived. A call that is not a pure read ends the
// transaction first (SQLite cannot write on a stale snapshot), so does a failed call, and
// so does the turn's end: no snapshot outlives the turn to hold up a checkpoint.
#include "storage/hotread.h"

#include <QSqlDatabase>

namespace appserver::storage {

class ReadTurn {
public:
    // db: the worker's open SQLite connection, kept by reference (it may be opened again).
    // Its statements are prepared once, as hot reads, and prepare again after a reopening.
    explicit ReadTurn(QSqlDatabase& db);
    ~ReadTurn();
    ReadTurn(const ReadTurn&) = delete;
    ReadTurn& operator=(const ReadTurn&) = delete;

    // From now until close(), pure reads share one transaction.
    void open();
    // Ends the transaction, if one was begun; no sharing until the next open().
    void close();
    // Before a call: a pure read joins the turn's transaction (beginning it when there is
    // none); any other call ends it.
    void beforeCall(bool readsOnly);
    // Ends the transaction now; the turn's next pure read begins another.
    void end();

private:
    QSqlDatabase& db_;
    HotRead begin_;
    HotRead commit_;
    HotRead rollback_;
    sqlite3* begun_ = nullptr; // the handle the open transaction was begun on
    bool open_ = false;
};

} // namespace appserver::storage
