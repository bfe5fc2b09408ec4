#pragma once
// What docs/operations.md tells the administrator to configure, read from the page itself so
// the page cannot drift from what the tests run: the HAProxy configuration (the page's one
// block marked "haproxy") and the PostgreSQL replication settings (the one marked
// "postgresql"), with the example addresses they name moved to the test's loopback ports.
#include <QList>
#include <QString>

// A text of the block and what the test puts instead, e.g. "10.0.0.11:47301" and
// "127.0.0.1:40001", or "port 9301" and "port 40002".
struct TextMove {
    QString documented;
    QString replacement;
};

struct DocumentedBlock {
    QString text;    // empty on failure
    QString failure; // why, for the test's message
};

// The page's one block marked `language`; every move must find its text in it.
DocumentedBlock documentedBlock(const QString& pagePath, const QString& language,
                                const QList<TextMove>& moves);

// The "haproxy" block; afterwards every "bind" and "server" line must name 127.0.0.1: a test
// never listens or connects anywhere else.
DocumentedBlock documentedBalancer(const QString& pagePath, const QList<TextMove>& moves);
