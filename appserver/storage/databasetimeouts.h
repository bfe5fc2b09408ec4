#pragma once
// The time limits a serving connection passes to the database.

namespace appserver::storage {

// How long one call's statements may wait and run on the database, so a desk's call that
// meets another server's locks (a server frozen inside its transaction) fails in seconds,
// well within the desk's own wait (30 s), instead of holding its worker and every desk on
// it. lockMs is PostgreSQL's lock_timeout and SQLite's busy timeout; statementMs is
// PostgreSQL's statement_timeout; idleInTransactionMs is PostgreSQL's
// idle_in_transaction_session_timeout, which ends the transaction (and the session) of a
// server that stopped between two statements, so its locks do not outlive its answer.
struct DatabaseTimeouts {
    int lockMs = 3000;
    int statementMs = 10000;
    int idleInTransactionMs = 5000;
};

} // namespace appserver::storage
