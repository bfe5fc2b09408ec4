#pragma once
// The desk list (--desks-file): each desk that may connect, the branches it may read and
// cancel, and how it proves itself. One desk a line, fields separated by blanks:
//
//   # name       branches    credential
//   balcao-07    GRU1,GRU2   sha256:<64 hex digits: SHA-256 of the desk's token>
//   supervisao   *           sha256:...
//   balcao-09    BSB1        -
//
// `*` grants every branch; `-` is a desk that proves itself only by a client certificate
// whose subject's common name is its name (any listed desk may do so where TLS asks for
// one). Blank lines and lines starting with # are ignored. The file holds digests only, so
// reading it gives no token away; the tokens themselves are printed once, when made
// (newDeskLine). A DeskList is shared by every worker: reload() swaps in a new table
// atomically and keeps the old one when the file has become unusable.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace appserver::access {

struct DeskEntry {
    QString name;
    bool allBranches = false;
    QStringList branches;
    QByteArray tokenDigest; // empty: certificate only

    bool grants(const QString& branch) const { return allBranches || branches.contains(branch); }
};

class DeskTable {
public:
    explicit DeskTable(QList<DeskEntry> entries = {}) : entries_(std::move(entries)) {}
    // The desk whose token has this digest. Every entry is compared in full, so the time
    // says neither where a digest differs nor which entry matched.
    const DeskEntry* byTokenDigest(const QByteArray& digest) const;
    const DeskEntry* byName(const QString& name) const;
    qsizetype size() const { return entries_.size(); }

private:
    QList<DeskEntry> entries_;
};

// The table a file's text describes, or the reason (naming the line) it cannot be used.
std::variant<DeskTable, QString> parseDeskList(const QByteArray& text);

// A desk's line for the file, with a new random token; the token goes back in *token.
// Raises portuguese::OperatorError for a name or branch list the file would not take.
QString newDeskLine(const QString& name, const QString& branches, QString* token);

class DeskList {
public:
    // Reads the file; raises portuguese::OperatorError when it cannot be used.
    explicit DeskList(QString path);

    // Reads the file again. A file that cannot be read or parsed leaves the list as it
    // was and raises portuguese::OperatorError with the reason, which the one reload place
    // logs (reloads.h).
    // What is in force then: how many desks.
    QString reload();
    std::shared_ptr<const DeskTable> current() const;
    // Counts the reloads that took effect, so a connection sees cheaply whether the grant
    // it holds may have changed.
    quint64 generation() const { return generation_.load(std::memory_order_acquire); }
    const QString& path() const { return path_; }

private:
    std::variant<DeskTable, QString> read() const;

    QString path_;
    mutable std::mutex mutex_;
    std::shared_ptr<const DeskTable> table_;
    std::atomic<quint64> generation_{0};
};

} // namespace appserver::access
