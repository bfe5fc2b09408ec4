#pragma once
// Whether the server's database answers, on a connection of the probe's own: opened when
// needed and, on PostgreSQL, dropped after a failure, so the next probe connects afresh and
// sees the database come back. Its checks (check()) are what every desk's call needs: each
// table the calls use is there, a SQLite file is still the one at its path, and the database
// takes writes (not a standby). Each probe waits for the database as long as its driver
// does. When the answer changes, the workers check their own connections before their next
// call.
#include "storage/databaseconnection.h"

#include <QSqlDatabase>

namespace appserver::network::detail {

class HealthProbe {
public:
    HealthProbe(storage::DatabaseUrl url, QString connectionName);
    ~HealthProbe();
    HealthProbe(const HealthProbe&) = delete;
    HealthProbe& operator=(const HealthProbe&) = delete;

    // Logs when the answer changes.
    bool databaseAnswers();

private:
    // Throws StorageError with the reason of the first check that fails.
    void check();
    void refuseReadOnly();
    void drop();

    storage::DatabaseUrl url_;
    QString connectionName_;
    QSqlDatabase db_;
    bool answered_ = true;
};

} // namespace appserver::network::detail
