#pragma once
// mac-appserver's options and the environment variables that stand for some of them: their
// names, the help that tells each with its default, and the table of the whole-number
// ones with their ranges. Turning them into settings is serversettings.h's.
#include "portuguese/commandline.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace appserver::administration {

struct ServerSettings;

// What only the command line's own code uses.
namespace detail {

// The options' and the variables' names, as the messages spell them.
inline constexpr const char* listenOption = "listen";
inline constexpr const char* dbOption = "db";
inline constexpr const char* seedOption = "seed-demo";
inline constexpr const char* seedOnlyOption = "seed-only";
inline constexpr const char* exportOption = "export-local";
inline constexpr const char* tokenFileOption = "token-file";
inline constexpr const char* tlsCertOption = "tls-cert";
inline constexpr const char* tlsKeyOption = "tls-key";
inline constexpr const char* tlsClientCaOption = "tls-client-ca";
inline constexpr const char* desksFileOption = "desks-file";
inline constexpr const char* newDeskOption = "new-desk";
inline constexpr const char* branchesOption = "branches";
inline constexpr const char* metricsOption = "metrics-listen";
inline constexpr const char* auditOption = "audit";
inline constexpr const char* sinceOption = "since";
inline constexpr const char* programmeOption = "programme";
inline constexpr const char* csvOption = "csv";
inline constexpr const char* csvBrOption = "csv-br";

inline constexpr const char* listenVariable = "MAC_APPSERVER_LISTEN";
inline constexpr const char* dbVariable = "MAC_APPSERVER_DB";
inline constexpr const char* tokenVariable = "MAC_APPSERVER_TOKEN";

inline constexpr int kDefaultDemoFlights = 12;
QString defaultDatabase();

// A whole-number option: its meaning, its range and the field it sets, whose initial value
// is the default.
struct NumberOption {
    const char* name;
    const char* meaning;
    qint64 least;
    qint64 most;
    std::function<qint64(const ServerSettings&)> get;
    std::function<void(ServerSettings&, qint64)> set;
};

const std::vector<NumberOption>& numberOptions();

} // namespace detail

QString serverDescription();
QList<QCommandLineOption> serverOptions();
QList<portuguese::EnvironmentVariable> serverEnvironment();

} // namespace appserver::administration
