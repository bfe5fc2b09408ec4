#pragma once
// Another transaction in the server's way: a programme's row held by the test's own
// connection (on SQLite the whole database's write lock), and what the server's sessions
// on a PostgreSQL database are doing meanwhile (pg_stat_activity).
#include <QSqlDatabase>
#include <QString>

class ProgrammeLock {
public:
    ProgrammeLock(QSqlDatabase& db, const QString& branch, const QString& number);
    ~ProgrammeLock() { release(); }
    ProgrammeLock(const ProgrammeLock&) = delete;
    ProgrammeLock& operator=(const ProgrammeLock&) = delete;

    bool held() const { return held_; }
    // Ends the transaction that holds it (rolled back: it changed nothing).
    void release();

private:
    QSqlDatabase& db_;
    bool held_ = false;
};

// How many sessions on the connection's PostgreSQL database, other than its own, meet the
// condition on pg_stat_activity (e.g. "wait_event_type = 'Lock'"); -1 when it cannot tell.
int otherSessions(QSqlDatabase& db, const QString& condition);
