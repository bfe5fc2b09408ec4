#pragma once
// mac-appserver's settings, resolved from its options and the environment variables that
// stand for some of them (MAC_APPSERVER_LISTEN, MAC_APPSERVER_DB, MAC_APPSERVER_TOKEN;
// serveroptions.h), each with its default here. An option given wins over its variable. The access
// token never comes from the command line, which every user of the machine can read, and neither
// does a PostgreSQL password: MAC_APPSERVER_DB's URL may carry one (common/databaseurl.h),
// else libpq reads PGPASSWORD or ~/.pgpass. Kept apart from
// serving so it can be checked alone.
#include "administration/auditreport.h"
#include "administration/serveroptions.h"
#include "network/servesettings.h"
#include "storage/audittrail.h"
#include "storage/databaseconnection.h"

#include "portuguese/commandline.h"
#include "portuguese/operatorerror.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QProcessEnvironment>

#include <optional>

namespace appserver::administration {

// What one run of mac-appserver does: serve the desks, or one task of the administrator's
// and exit.
enum class RunMode {
    Serve,
    SeedOnly,    // --seed-only: write the demo data
    ExportLocal, // --export-local: copy the master data to a desk's local database
    Audit,       // --audit: print the audit trail; reads only, never creates the schema
    NewDesk,     // --new-desk: print a new desk's token and its line for the desk list
};

struct ServerSettings : network::ServeSettings {
    RunMode mode = RunMode::Serve;
    std::optional<int> seedFlights;
    // With RunMode::ExportLocal.
    storage::DatabaseUrl exportLocal;
    // On SIGTERM, how long the calls under way have to finish and be answered.
    int shutdownGraceMs = 5000;
    // The files the token and the TLS certificate and key came from, read again on a
    // reload; empty when not given.
    QString tokenFile;
    QString tlsCertificateFile;
    QString tlsKeyFile;
    QString tlsClientCaFile;
    QString desksFile;
    // With RunMode::Audit: which records, and as CSV in this layout when auditCsv.
    storage::AuditFilter audit;
    std::optional<CsvLayout> auditCsv;
    // With RunMode::NewDesk: its name and branches (--new-desk NAME --branches LIST).
    std::pair<QString, QString> newDesk;
};

// QCommandLineParser has no optional values: --seed-demo with no value after it becomes
// --seed-demo=12; "--seed-demo 200" and "--seed-demo=200" stay as they are.
QStringList withSeedDefault(QStringList arguments);

// Workers when --workers is not given: 4 on SQLite, twice the processors (4 to 16) on
// PostgreSQL, whose queries a worker waits for.
int defaultWorkers(storage::DatabaseUrl::Kind kind);

// The settings in force, for the start-up log: the database without its password, where
// the token and the TLS files come from, every number by its option's name; never a
// secret.
QString effectiveSettings(const ServerSettings& settings);

// Raises portuguese::OperatorError for a value that cannot be used, naming the option or
// the variable it came from.
ServerSettings resolveSettings(const QCommandLineParser& parser,
                               const QProcessEnvironment& environment);

} // namespace appserver::administration
