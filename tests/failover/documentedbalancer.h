#pragma once
// The HAProxy configuration that docs/operations.md tells the administrator to use (the
// page's one block marked "haproxy"), read from the page itself so the page cannot drift
// from what the failover tests run, with the example addresses it names moved to the
// test's loopback ports.
#include <QList>
#include <QString>

struct AddressMove {
    QString documented; // e.g. "10.0.0.11:47301", as the page writes it
    quint16 port;       // where it goes on 127.0.0.1
};

struct DocumentedBalancer {
    QString config;  // empty on failure
    QString failure; // why, for the test's message
};

// Every move must find its address in the block, and afterwards every "bind" and "server"
// line must name 127.0.0.1: a test never listens or connects anywhere else.
DocumentedBalancer documentedBalancer(const QString& pagePath, const QList<AddressMove>& moves);
