/*
 * Turns a parsed command line and the environment into one ServerSettings, or throws OperatorError
 * with a message for the administrator. resolveSettings runs a chain of resolvers that each fill
 * in their part of the same object, and some read what an earlier one wrote, so their order
 * matters: the database's kind decides the workers, and the listening address decides whether
 * access control is required. Creating a new desk leaves the chain at once. withSeedDefault
 * prepares the arguments before they are parsed, and effectiveSettings describes the result for
 * the log.
 */
#include "administration/serversettings.h"

#include "access/accesstoken.h"
#include "access/desklist.h"
#include "network/tlsconfig.h"

#include "common/hostport.h"
#include "wire/zeropadded.h"

#include <QDateTime>
#include <QThread>

#include <algorithm>

#include <functional>
#include <tuple>

namespace appserver::administration {

using access::AccessPolicy;
using access::checkTokenLength;
using access::DeskList;
using access::readTokenFile;
using access::Rotatable;
using access::tokenDigest;
using network::loadTlsConfiguration;
using storage::AuditFilter;
using storage::DatabaseUrl;

using namespace detail;

namespace {

using portuguese::OperatorError;

// An option given wins even when its value is empty; the variable is consulted just when the
// option is absent. An unset variable also gives an empty string, which the callers take as a
// request for the default.
QString valueOrEnvironment(const QCommandLineParser& parser, const char* option,
                           const QProcessEnvironment& environment, const char* variable) {
    return parser.isSet(option) ? parser.value(option)
                                : environment.value(QString::fromLatin1(variable));
}

// Where a value came from, for the message that refuses it.
QString origin(const QCommandLineParser& parser, const char* option, const char* variable) {
    return parser.isSet(option) ? QStringLiteral("--%1").arg(QLatin1String(option))
                                : QString::fromLatin1(variable);
}

// An address, not a name, so the server listens where it says; port 0 picks one.
std::optional<std::pair<QHostAddress, quint16>> parseListen(const QString& text) {
    const std::optional<common::HostPort> parsed = common::parseHostPort(text);
    if (!parsed) {
        return std::nullopt;
    }
    // QHostAddress parses addresses and does not look names up, so localhost is translated by hand
    // and any other name gives a null address, refused below.
    const QHostAddress address(
        parsed->host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : parsed->host);
    if (address.isNull()) {
        return std::nullopt;
    }
    return std::make_pair(address, quint16(parsed->port));
}

void resolveListen(ServerSettings& settings, const QCommandLineParser& parser,
                   const QProcessEnvironment& environment) {
    const QString text = valueOrEnvironment(parser, listenOption, environment, listenVariable);
    // Leaves the host and port the settings were built with.
    if (text.isEmpty()) {
        return;
    }
    const auto address = parseListen(text);
    if (!address) {
        throw OperatorError(QStringLiteral("endereço de escuta inválido em %1: %2")
                                .arg(origin(parser, listenOption, listenVariable), text));
    }
    std::tie(settings.host, settings.port) = *address;
}

// A URL on the command line may not carry a password; one from the environment may.
DatabaseUrl checkedDatabaseUrl(const QString& text, const QString& from, common::Readers readers) {
    // The parser answers with either a URL or the reason it refused the text. The message shows
    // the text through displayDatabaseUrl, not as typed, because a URL from the environment may
    // hold a password.
    auto url = common::parseDatabaseUrl(text, readers);
    if (const auto* reason = std::get_if<QString>(&url)) {
        throw OperatorError(QStringLiteral("URL de banco de dados inválida em %1 (%2): %3")
                                .arg(from, common::displayDatabaseUrl(text), *reason));
    }
    return std::get<DatabaseUrl>(url);
}

void resolveDatabases(ServerSettings& settings, const QCommandLineParser& parser,
                      const QProcessEnvironment& environment) {
    const QString text = valueOrEnvironment(parser, dbOption, environment, dbVariable);
    // The text, the origin named in errors and the readers are chosen separately. An empty value
    // falls back to the default database, while the readers depend on whether --db was given:
    // other users of the machine can see a command line, so its URL is held to the stricter rule.
    settings.database = checkedDatabaseUrl(
        text.isEmpty() ? defaultDatabase() : text,
        text.isEmpty() ? QStringLiteral("o padrão") : origin(parser, dbOption, dbVariable),
        parser.isSet(dbOption) ? common::Readers::Anyone : common::Readers::OwnerOnly);
    if (parser.isSet(exportOption)) {
        settings.mode = RunMode::ExportLocal;
        settings.exportLocal =
            checkedDatabaseUrl(parser.value(exportOption), QStringLiteral("--%1").arg(exportOption),
                               common::Readers::Anyone);
    }
}

// Zero is a valid number of flights: the optional then holds 0 and still counts as a request for
// demo data, so --seed-only accepts it. Negative numbers and text that is not a number are
// refused.
void resolveSeeding(ServerSettings& settings, const QCommandLineParser& parser) {
    if (parser.isSet(seedOption)) {
        bool ok = false;
        const int flights = parser.value(seedOption).toInt(&ok);
        if (!ok || flights < 0) {
            throw OperatorError(QStringLiteral("número de voos inválido em --seed-demo: %1")
                                    .arg(parser.value(seedOption)));
        }
        settings.seedFlights = flights;
    }
    if (parser.isSet(seedOnlyOption)) {
        if (!settings.seedFlights) {
            throw OperatorError(QStringLiteral("--seed-only exige --seed-demo"));
        }
        settings.mode = RunMode::SeedOnly;
    }
}

// Options not given leave their field untouched, so this has to run after the workers' default is
// set: on PostgreSQL, --workers 8 then replaces the computed number.
void resolveNumbers(ServerSettings& settings, const QCommandLineParser& parser) {
    for (const NumberOption& option : numberOptions()) {
        if (!parser.isSet(option.name)) {
            continue;
        }
        option.set(settings, portuguese::wholeNumberIn(
                                 parser.value(option.name), option.least, option.most,
                                 QStringLiteral("--%1").arg(QLatin1String(option.name))));
    }
}

// From the file when one is named, else from MAC_APPSERVER_TOKEN. The token itself is
// never in a message.
QString readToken(ServerSettings& settings, const QCommandLineParser& parser,
                  const QProcessEnvironment& environment) {
    // The path is kept as well as the token, because a reload reads the file again and the
    // start-up log names it. With a file named, the variable is not looked at.
    if (parser.isSet(tokenFileOption)) {
        settings.tokenFile = parser.value(tokenFileOption);
        return readTokenFile(settings.tokenFile);
    }
    const QString token = environment.value(QString::fromLatin1(tokenVariable));
    checkTokenLength(token);
    return token;
}

void resolveNewDesk(ServerSettings& settings, const QCommandLineParser& parser) {
    // Unequal means that one was given without the other.
    if (parser.isSet(newDeskOption) != parser.isSet(branchesOption)) {
        throw OperatorError(QStringLiteral("--new-desk e --branches vão juntos"));
    }
    if (parser.isSet(newDeskOption)) {
        settings.mode = RunMode::NewDesk;
        settings.newDesk = {parser.value(newDeskOption), parser.value(branchesOption)};
    }
}

// Needs settings.host, so resolveListen must have run. Without a token or a desk list the server
// may listen on loopback alone.
void resolveAccess(ServerSettings& settings, const QCommandLineParser& parser,
                   const QProcessEnvironment& environment) {
    const QString token = readToken(settings, parser, environment);
    const bool desks = parser.isSet(desksFileOption);
    if (token.isEmpty() && !desks && !settings.host.isLoopback()) {
        throw OperatorError(
            QStringLiteral("escutar em %1, fora do loopback, exige um token de acesso "
                           "(--token-file ou MAC_APPSERVER_TOKEN) ou uma lista de estações "
                           "(--desks-file)")
                .arg(settings.host.toString()));
    }
    if (desks) {
        settings.desksFile = parser.value(desksFileOption);
    }
    // The policy receives a digest, not the token itself. An empty digest stands for no shared
    // token, which effectiveSettings tests for, and a null desk list means that none was given.
    settings.limits.access = std::make_shared<AccessPolicy>(
        Rotatable<QByteArray>(token.isEmpty() ? QByteArray() : tokenDigest(token)),
        desks ? std::make_shared<DeskList>(settings.desksFile) : nullptr);
}

// A bare port listens on loopback.
void resolveMetrics(ServerSettings& settings, const QCommandLineParser& parser) {
    if (!parser.isSet(metricsOption)) {
        return;
    }
    const QString text = parser.value(metricsOption);
    settings.metricsListen =
        parseListen(text.contains(QLatin1Char(':')) ? text : QStringLiteral("127.0.0.1:") + text);
    if (!settings.metricsListen) {
        throw OperatorError(QStringLiteral("endereço inválido em --%1: %2")
                                .arg(QLatin1String(metricsOption), text));
    }
}

QDateTime parseSince(const QString& text) {
    // A format has to match the whole text, so "2024-03-05 14:30" fails the first and is read by
    // the second. A date alone means midnight, and the time is local.
    for (const char* format : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss"}) {
        const QDateTime value = QDateTime::fromString(text, QLatin1String(format));
        if (value.isValid()) {
            return value;
        }
    }
    throw OperatorError(
        QStringLiteral("data inválida em --%1: %2 (use AAAA-MM-DD)").arg(sinceOption, text));
}

// A programme's number as the screen fills it in: up to 10 digits, zeros in front.
QString parseProgramme(const QString& text) {
    // The comparison accepts ASCII digits alone, where QChar::isDigit would let through digits of
    // other scripts. So 123 becomes 0000000123, and eleven digits are refused instead of cut.
    const bool digits =
        !text.isEmpty() && text.size() <= 10 &&
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits) {
        throw OperatorError(QStringLiteral("número de programação inválido em --%1: %2")
                                .arg(programmeOption, text));
    }
    return wire::ZeroPadded(text, 10);
}

void resolveAudit(ServerSettings& settings, const QCommandLineParser& parser) {
    // A filter or layout without --audit is refused, since ignoring it would start a server for
    // someone who wanted a report.
    if (!parser.isSet(auditOption)) {
        if (parser.isSet(sinceOption) || parser.isSet(programmeOption) || parser.isSet(csvOption) ||
            parser.isSet(csvBrOption)) {
            throw OperatorError(
                QStringLiteral("--since, --programme, --csv e --csv-br exigem --audit"));
        }
        return;
    }
    AuditFilter filter;
    if (parser.isSet(sinceOption)) {
        filter.since = parseSince(parser.value(sinceOption));
    }
    if (parser.isSet(programmeOption)) {
        filter.programme = parseProgramme(parser.value(programmeOption));
    }
    settings.mode = RunMode::Audit;
    settings.audit = filter;
    // Tested first, so --csv-br wins when both layouts are given. With neither, auditCsv stays
    // empty and the report is a table.
    if (parser.isSet(csvBrOption)) {
        settings.auditCsv = CsvLayout{u';', true};
    } else if (parser.isSet(csvOption)) {
        settings.auditCsv = CsvLayout{};
    }
}

void resolveTls(ServerSettings& settings, const QCommandLineParser& parser) {
    if (parser.isSet(tlsCertOption) != parser.isSet(tlsKeyOption)) {
        throw OperatorError(QStringLiteral("--tls-cert e --tls-key vão juntos"));
    }
    // This check comes before the early return below; after it, --tls-client-ca without a
    // certificate would be silently ignored.
    if (parser.isSet(tlsClientCaOption) && !parser.isSet(tlsCertOption)) {
        throw OperatorError(QStringLiteral("--tls-client-ca exige --tls-cert e --tls-key"));
    }
    if (!parser.isSet(tlsCertOption)) {
        return;
    }
    if (parser.isSet(tlsClientCaOption) && !parser.isSet(desksFileOption)) {
        throw OperatorError(QStringLiteral("--tls-client-ca exige --desks-file, que diz as "
                                           "filiais de cada estação"));
    }
    settings.tlsCertificateFile = parser.value(tlsCertOption);
    settings.tlsKeyFile = parser.value(tlsKeyOption);
    settings.tlsClientCaFile = parser.value(tlsClientCaOption);
    // Having a value here is what marks TLS as on, for effectiveSettings too. The client
    // authorities' path is empty when that option was not given.
    settings.limits.tls.emplace(loadTlsConfiguration(
        settings.tlsCertificateFile, settings.tlsKeyFile, settings.tlsClientCaFile));
}

// One task per run: the seed-only run, the export and the audit each end it, and the audit
// only reads, so it writes no demo data either.
void requireOneTask(const QCommandLineParser& parser) {
    // Each of these tasks sets settings.mode in its own resolver, so without this count the last
    // resolver to run would win and the other request would be dropped unnoticed.
    const int tasks = int(parser.isSet(seedOnlyOption)) + int(parser.isSet(exportOption)) +
                      int(parser.isSet(auditOption));
    if (tasks > 1) {
        throw OperatorError(QStringLiteral("--seed-only, --export-local e --audit não vão juntos"));
    }
    if (parser.isSet(auditOption) && parser.isSet(seedOption)) {
        throw OperatorError(QStringLiteral("--audit só lê o banco: não vai com --seed-demo"));
    }
}

} // namespace

// Must be applied before parsing: QCommandLineParser would take the next argument as the value, so
// "--seed-demo --seed-only" would lose its second option. Here it becomes "--seed-demo=12
// --seed-only".
QStringList withSeedDefault(QStringList arguments) {
    const QString bare = QStringLiteral("--%1").arg(QLatin1String(seedOption));
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // The next argument is the value unless it is another option; the program takes no
        // other argument, so anything else is meant as the number of flights.
        const bool valueFollows =
            i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1Char('-'));
        if (arguments.at(i) == bare && !valueFollows) {
            arguments[i] += QLatin1Char('=') + QString::number(kDefaultDemoFlights);
        }
    }
    return arguments;
}

// On PostgreSQL, 1 or 2 processors give 4 workers, 6 give 12, and 8 or more give 16.
int defaultWorkers(DatabaseUrl::Kind kind) {
    // A worker waits for PostgreSQL during each query, so more workers than processors keep
    // them busy; 16 per instance keep four instances (64 connections) under PostgreSQL's
    // default max_connections of 100.
    return kind == DatabaseUrl::Kind::Postgresql
               ? std::clamp(2 * QThread::idealThreadCount(), 4, 16)
               : ServerSettings().workers;
}

// Tells where the token comes from and looks at its digest just to see whether there is one.
// Without a token file it dereferences limits.access, so the settings must have been through
// resolveAccess, which a new-desk run does not reach.
QString effectiveSettings(const ServerSettings& settings) {
    QStringList parts{QStringLiteral("banco %1").arg(settings.database.display())};
    if (!settings.tokenFile.isEmpty()) {
        parts << QStringLiteral("token do arquivo %1").arg(settings.tokenFile);
    } else if (!settings.limits.access->sharedTokenDigest().current().isEmpty()) {
        parts << QStringLiteral("token de %1").arg(QLatin1String(tokenVariable));
    } else {
        parts << QStringLiteral("sem token");
    }
    parts << (settings.limits.tls ? QStringLiteral("TLS com %1 e %2")
                                        .arg(settings.tlsCertificateFile, settings.tlsKeyFile)
                                  : QStringLiteral("sem TLS"));
    if (settings.metricsListen) {
        parts << QStringLiteral("métricas em %1:%2")
                     .arg(settings.metricsListen->first.toString())
                     .arg(settings.metricsListen->second);
    }
    for (const NumberOption& option : numberOptions()) {
        parts
            << QStringLiteral("--%1 %2").arg(QLatin1String(option.name)).arg(option.get(settings));
    }
    return parts.join(QStringLiteral(", "));
}

// A new-desk run returns before the rest is resolved, so the other options are neither checked nor
// applied and it needs no database or token. For other runs, requireOneTask goes first so that
// conflicting requests fail before any file is read.
ServerSettings resolveSettings(const QCommandLineParser& parser,
                               const QProcessEnvironment& environment) {
    ServerSettings settings;
    resolveNewDesk(settings, parser);
    if (settings.mode == RunMode::NewDesk) {
        return settings;
    }
    requireOneTask(parser);
    resolveListen(settings, parser, environment);
    resolveDatabases(settings, parser, environment);
    resolveSeeding(settings, parser);
    // Placed between the database, whose kind it needs, and the numbers, which may override it.
    settings.workers = defaultWorkers(settings.database.kind);
    resolveNumbers(settings, parser);
    resolveAccess(settings, parser, environment);
    resolveTls(settings, parser);
    resolveMetrics(settings, parser);
    resolveAudit(settings, parser);
    return settings;
}

} // namespace appserver::administration
