#pragma once
// A worker thread: its own event loop, its own database connection and the sessions of
// the connections handed to it. Calls of one worker's sessions run one at a time; the
// workers run side by side, each with its own connection to the database.
#include "databaseurl.h"
#include "moduleregistry.h"
#include "sessionlimits.h"

#include <QAtomicInt>
#include <QObject>
#include <QThread>

namespace appserver {

class Worker : public QObject {
    Q_OBJECT
public:
    Worker(int index, const ModuleRegistry& registry, const SessionLimits& limits);
    ~Worker() override;

    // Starts the thread and opens its database connection there; throws StorageError
    // when the database cannot be opened.
    void start(const DatabaseUrl& url);
    // Ends every session, closes the connection and joins the thread.
    void stop();

    // Thread-safe: gives a freshly accepted socket to this worker.
    void adopt(qintptr socketDescriptor);
    int sessionCount() const { return sessions_.loadRelaxed(); }

private:
    void openDatabase(const DatabaseUrl& url, QString* failure);
    void createSession(qintptr socketDescriptor);
    void closeAll();

    const ModuleRegistry& registry_;
    SessionLimits limits_;
    QString connectionName_;
    QSqlDatabase database_;
    QThread thread_;
    QAtomicInt sessions_;
};

} // namespace appserver
