#pragma once
// The dispatcher's front door: accepts connections and hands each to the worker with the
// fewest sessions, so the accepting thread never waits on a desk or on the database.
#include "worker.h"

#include <QTcpServer>

#include <memory>
#include <vector>

namespace appserver {

class Listener : public QTcpServer {
    Q_OBJECT
public:
    explicit Listener(std::vector<std::unique_ptr<Worker>>& workers, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    std::vector<std::unique_ptr<Worker>>& workers_;
};

} // namespace appserver
