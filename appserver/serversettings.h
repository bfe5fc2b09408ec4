#pragma once
// mac-appserver's settings: its options and the environment variables that stand for some
// of them (MAC_APPSERVER_LISTEN, MAC_APPSERVER_DB, MAC_APPSERVER_TOKEN), each with its
// default in serverOptions(). An option given wins over its variable. The access token
// never comes from the command line, which every user of the machine can read, and neither
// does a PostgreSQL password: MAC_APPSERVER_DB's URL may carry one (common/databaseurl.h),
// else libpq reads PGPASSWORD or ~/.pgpass. Kept apart from
// serving so it can be checked alone.
#include "auditreport.h"
#include "audittrail.h"
#include "databaseurl.h"
#include "sessionlimits.h"

#include "contract/canprogserv.h"
#include "portuguese/commandline.h"
#include "portuguese/operatorerror.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QProcessEnvironment>

#include <optional>

namespace appserver {

struct ServerSettings {
    QHostAddress host = QHostAddress::LocalHost;
    quint16 port = contract::DefaultPort;
    DatabaseUrl database;
    std::optional<int> seedFlights;
    bool seedOnly = false;
    std::optional<DatabaseUrl> exportLocal;
    int workers = 4;
    SessionLimits limits;
    int maxConnections = 500;
    int maxAwaitingHello = 256;
    // On SIGTERM, how long the calls under way have to finish and be answered.
    int shutdownGraceMs = 5000;
    // The files the token and the TLS certificate and key came from, read again on a
    // reload; empty when not given.
    QString tokenFile;
    QString tlsCertificateFile;
    QString tlsKeyFile;
    QString tlsClientCaFile;
    QString desksFile;
    // Where the administrator's HTTP address (/metrics, /health) listens; off when not set.
    std::optional<std::pair<QHostAddress, quint16>> metricsListen;
    // Print the audit trail (as CSV in this layout when auditCsv) instead of serving.
    std::optional<AuditFilter> audit;
    std::optional<CsvLayout> auditCsv;
    // Print a new desk's token and its line for the desk list (--new-desk NAME --branches
    // LIST) instead of serving.
    std::optional<std::pair<QString, QString>> newDesk;
};

QString serverDescription();
QList<QCommandLineOption> serverOptions();
QList<portuguese::EnvironmentVariable> serverEnvironment();

// QCommandLineParser has no optional values: --seed-demo with no value after it becomes
// --seed-demo=12; "--seed-demo 200" and "--seed-demo=200" stay as they are.
QStringList withSeedDefault(QStringList arguments);

// Workers when --workers is not given: 4 on SQLite, twice the processors (4 to 16) on
// PostgreSQL, whose queries a worker waits for.
int defaultWorkers(DatabaseUrl::Kind kind);

// The settings in force, for the start-up log: the database without its password, where
// the token and the TLS files come from, every number by its option's name; never a
// secret.
QString effectiveSettings(const ServerSettings& settings);

// Raises portuguese::OperatorError for a value that cannot be used, naming the option or
// the variable it came from.
ServerSettings resolveSettings(const QCommandLineParser& parser,
                               const QProcessEnvironment& environment);

} // namespace appserver
