#pragma once
// What one connection may take from the server, so a misbehaving client costs its own
// connection and nobody else's, and how long a worker waits for the next call awake.
#include "access/deskaccess.h"
#include "access/rotatable.h"
#include "storage/databasetimeouts.h"

#include "wire/frame.h"

#include <QSslConfiguration>

#include <memory>
#include <optional>

namespace appserver::network {

// Off: on a machine whose processors are busy, polling cost the empty call's throughput
// (docs/performance.md).
inline constexpr int kDefaultPollSpinUs = 0;

struct SessionLimits {
    // Largest frame payload accepted or sent.
    qint64 maxFrameBytes = wire::kDefaultMaxFrameBytes;
    // Time from the connection's start to its hello; past it the connection is closed, so
    // a peer that never says hello holds its place only briefly.
    int helloTimeoutMs = 5000;
    // Time a message may take to arrive from its first byte; past it the connection is
    // closed.
    int messageTimeoutMs = 30000;
    // Bytes read per turn before the other connections of the thread get theirs.
    qint64 readChunkBytes = 64 * 1024;
    // Answers waiting to go out past which no further call is read.
    qint64 maxPendingOutputBytes = 4 * 1024 * 1024;
    // Silence between calls past which a connection is closed, so a desk that vanished
    // without closing (power lost, cable pulled) does not hold its session for ever.
    int idleTimeoutMs = 30 * 60 * 1000;
    // Longest a plain-TCP worker polls for the next call without sleeping after serving
    // one; 0 sleeps at once (pollworker.h).
    int pollSpinUs = kDefaultPollSpinUs;
    // The serving connections' database time limits.
    storage::DatabaseTimeouts database;
    // Who may connect, the shared access token's digest among it (replaced on a reload,
    // reloads.h), and which branches each desk may touch; shared by every connection.
    std::shared_ptr<access::AccessPolicy> access = std::make_shared<access::AccessPolicy>();
    // Certificate and key when desks connect over TLS; none for plain TCP. Replaced on a
    // reload; each connection encrypts with what was in force at its start.
    std::optional<access::Rotatable<QSslConfiguration>> tls;
};

} // namespace appserver::network
