#pragma once
// Two PostgreSQL clusters of the test's own on loopback, a primary and a streaming standby
// taken from it with pg_basebackup, set up with the settings docs/operations.md gives the
// administrator (its one "postgresql" block, read from the page), and, when asked,
// synchronous: the primary's commits wait for the standby (synchronous_standby_names).
// The primary can be lost (SIGKILL of its postmaster) and the standby promoted
// (pg_ctl promote); the lost node is then rebuilt as the new primary's standby on its old
// port, so the URL naming both hosts stays right round after round. Run as root, the
// clusters belong to the postgres user, since PostgreSQL refuses to run as root.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <array>

#include <sys/types.h>

class ReplicationPair {
public:
    enum class Commit { Synchronous, Asynchronous };

    // Why the pair cannot run here (no PostgreSQL server tools), or "".
    static QString missing();

    explicit ReplicationPair(Commit commit);
    ~ReplicationPair();
    ReplicationPair(const ReplicationPair&) = delete;
    ReplicationPair& operator=(const ReplicationPair&) = delete;

    // The primary with a database "mac" and its standby streaming; "" or the reason.
    QString start();
    // What the application servers are given: both hosts, the writable one wanted.
    QString url() const;
    // The current primary's database, for the test's checks; opened again after a
    // promotion.
    QSqlDatabase& primaryDb();

    // SIGSTOP of the primary's WAL sender: from now on the standby falls behind, as one on
    // a slow link would, until the primary is killed (with the sender, so what it held
    // never reaches the standby); false when the primary has no sender.
    bool holdStandbyBack();
    // SIGKILL of the primary's postmaster, as a lost machine.
    bool killPrimary();
    // pg_ctl promote on the standby, then waits until it takes writes; "" or the reason.
    QString promoteStandby();
    // The lost node made again, as a standby of the promoted one; "" or the reason.
    QString rebuildStandby();
    // What the primary's commits wait for: nothing, its standby, or a standby that never
    // comes; returns once the primary shows its standby so. "" or the reason.
    enum class CommitWait { Nothing, Standby, AbsentStandby };
    QString setCommitWait(CommitWait wait);

private:
    struct Node {
        quint16 port = 0;
        QString data; // the data folder of its current cluster
        int generation = 0;
        bool running = false;
    };

    QString startNode(Node& node);
    QString takeStandby(Node& node, const Node& from);
    QString onPrimary(const QString& statement);
    void dropHeldSender();
    QString waitForStandby(bool synchronous);
    // The standby as the pair was made: waited for when synchronous.
    QString setUsualCommitWait();
    QString nodeFolder(int index) const;

    Commit commit_;
    QTemporaryDir dir_;
    std::array<Node, 2> nodes_{};
    int primary_ = 0;
    QSqlDatabase db_;
    pid_t heldSender_ = 0;
};
