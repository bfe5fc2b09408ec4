#pragma once
// What the promotion tests run on: a primary and a standby PostgreSQL cluster
// (ReplicationPair), two mac-appserver processes given the URL that names both hosts, and
// HAProxy in front of them configured as docs/operations.md tells the administrator, each
// server answering its health check on its metrics address.
#include "balancer.h"
#include "replicationpair.h"
#include "serverprocess.h"

#include <array>

class PromotionSite {
public:
    // Why it cannot run here, or "".
    static QString missing();

    explicit PromotionSite(ReplicationPair::Commit commit) : pair_(commit) {}

    // The clusters, the demo data, both servers and the balancer seeing them up; "" or the
    // reason.
    QString start();
    // Replaces the data with fresh demo data through the servers' URL; "" or the reason.
    QString reseed();
    ReplicationPair& pair() { return pair_; }
    ServerProcess& server(int index) { return servers_[std::size_t(index)]; }
    quint16 front() const { return front_; }
    Balancer& balancer() { return balancer_; }

private:
    ReplicationPair pair_;
    std::array<ServerProcess, 2> servers_;
    std::array<quint16, 2> ports_{};
    std::array<quint16, 2> healthPorts_{};
    quint16 front_ = 0;
    Balancer balancer_;
};
