#pragma once
// The HAProxy configuration that docs/operations.md tells the administrator to use (the
// page's one block marked "haproxy"), read from the page itself so the page cannot drift
// from what the failover tests run, with the example addresses it names moved to the
// test's loopback ports.
#include <QList>
#include <QString>

// A text of the block and what the test puts instead, e.g. "10.0.0.11:47301" and
// "127.0.0.1:40001", or "port 9301" and "port 40002".
struct TextMove {
    QString documented;
    QString replacement;
};

struct DocumentedBalancer {
    QString config;  // empty on failure
    QString failure; // why, for the test's message
};

// Every move must find its text in the block, and afterwards every "bind" and "server"
// line must name 127.0.0.1: a test never listens or connects anywhere else.
DocumentedBalancer documentedBalancer(const QString& pagePath, const QList<TextMove>& moves);
