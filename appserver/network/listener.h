#pragma once
// The dispatcher's front door: accepts connections and hands each to the worker with the
// fewest sessions, so the accepting thread never waits on a desk or on the database.
// Past the connection cap a new desk is told the server is full and closed; the desks
// already connected are not affected. Connections awaiting their hello are not counted:
// the workers bound them apart. Out of descriptors, it waits and tries again
// (steadytcpserver.h).
#include "network/steadytcpserver.h"
#include "network/worker.h"

#include <memory>
#include <vector>

namespace appserver::network::detail {

class Listener : public SteadyTcpServer {
    Q_OBJECT
public:
    // metrics: where refusals are counted; nullptr counts nothing.
    Listener(std::vector<std::unique_ptr<Worker>>& workers, int maxConnections,
             metrics::ServerMetrics* metrics, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void refuse(qintptr socketDescriptor);

    std::vector<std::unique_ptr<Worker>>& workers_;
    int maxConnections_;
    metrics::ServerMetrics* metrics_;
};

} // namespace appserver::network::detail
