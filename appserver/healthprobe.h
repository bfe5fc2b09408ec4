#pragma once
// Whether the server's database answers, on a connection of the probe's own: opened when
// needed and dropped after a failure, so the next probe connects afresh and sees the
// database come back. The probe reads a table of the schema, so a database that lost
// its tables fails it too, and so does one that takes no writes (a standby). Each probe
// waits for the database as long as its driver does. When the answer changes, the workers
// check their own connections before their next call.
#include "databaseurl.h"

#include <QSqlDatabase>

namespace appserver {

class HealthProbe {
public:
    HealthProbe(DatabaseUrl url, QString connectionName);
    ~HealthProbe();
    HealthProbe(const HealthProbe&) = delete;
    HealthProbe& operator=(const HealthProbe&) = delete;

    // Logs when the answer changes.
    bool databaseAnswers();

private:
    void refuseReadOnly();
    void drop();

    DatabaseUrl url_;
    QString connectionName_;
    QSqlDatabase db_;
    bool answered_ = true;
};

} // namespace appserver
