/*
 * Turns the parsed command line and the environment into one ServerSettings, and supplies the
 * option list, the environment help and the start-up summary that go with it. resolveSettings()
 * runs one resolver per subject over the same settings object; each fills its own fields or throws
 * OperatorError with a message for the operator. Later resolvers read what earlier ones stored, so
 * their order matters. The table in numberOptions() serves the help, the reading and the summary
 * alike. withSeedDefault() stands apart: it rewrites the raw arguments, before a parser has read
 * them.
 */
#include "serversettings.h"

#include "accesstoken.h"
#include "desklist.h"
#include "tlsconfig.h"

#include "common/hostport.h"

#include <QDateTime>
#include <QThread>

#include <algorithm>

#include <functional>
#include <tuple>

namespace appserver {

namespace {

using portuguese::OperatorError;

// Used by the help text and by withSeedDefault(), so the default shown is the one applied.
constexpr int defaultDemoFlights = 12;

// Names without the leading dashes, as QCommandLineParser wants them. The same constant declares
// an option and queries it, but several messages and help texts below spell the option out, so a
// rename must reach those too.
const char* const listenOption = "listen";
const char* const dbOption = "db";
const char* const seedOption = "seed-demo";
const char* const seedOnlyOption = "seed-only";
const char* const exportOption = "export-local";
const char* const tokenFileOption = "token-file";
const char* const tlsCertOption = "tls-cert";
const char* const tlsKeyOption = "tls-key";
const char* const tlsClientCaOption = "tls-client-ca";
const char* const desksFileOption = "desks-file";
const char* const newDeskOption = "new-desk";
const char* const branchesOption = "branches";
const char* const metricsOption = "metrics-listen";
const char* const auditOption = "audit";
const char* const sinceOption = "since";
const char* const programmeOption = "programme";
const char* const csvOption = "csv";
const char* const csvBrOption = "csv-br";

// The first two stand in for --listen and --db. The token has no option that carries it directly,
// only one that names a file, since a command line can be read by other users of the machine.
const char* const listenVariable = "MAC_APPSERVER_LISTEN";
const char* const dbVariable = "MAC_APPSERVER_DB";
const char* const tokenVariable = "MAC_APPSERVER_TOKEN";

// A whole-number option: its meaning, its range and the field it sets, whose initial value
// is the default.
struct NumberOption {
    // Without the dashes; the messages and the summary put them in front.
    const char* name;
    // Portuguese text in UTF-8 for the help. It must hold no percent sign followed by a digit,
    // which the chained arg() calls in serverOptions() would take for a place marker.
    const char* meaning;
    qint64 least;
    // Must fit an int for each option whose setter narrows to one, which is all of them but
    // max-frame-bytes.
    qint64 most;
    // Reads from whichever settings it is given: default ones for the help, the resolved ones for
    // the summary.
    std::function<qint64(const ServerSettings&)> get;
    std::function<void(ServerSettings&, qint64)> set;
};

// Built once, on the first call. A new entry here is enough to have the option declared, read,
// range-checked and shown in the summary; the order of the entries is their order in the help and
// in the summary.
const std::vector<NumberOption>& numberOptions() {
    static const std::vector<NumberOption> options{
        {"workers",
         "Threads de atendimento, cada uma com sua conexão ao banco (no PostgreSQL o padrão é "
         "o dobro dos processadores, de 4 a 16)",
         1, 64, [](const ServerSettings& s) { return s.workers; },
         [](ServerSettings& s, qint64 v) { s.workers = int(v); }},
        {"poll-spin-us",
         "Tempo máximo em que uma thread de atendimento procura a próxima chamada sem dormir, "
         "em microssegundos; 0 desliga",
         0, 10000, [](const ServerSettings& s) { return s.limits.pollSpinUs; },
         [](ServerSettings& s, qint64 v) { s.limits.pollSpinUs = int(v); }},
        {"max-frame-bytes", "Maior mensagem aceita ou enviada, em bytes", 1024, qint64(1) << 30,
         [](const ServerSettings& s) { return s.limits.maxFrameBytes; },
         [](ServerSettings& s, qint64 v) { s.limits.maxFrameBytes = v; }},
        {"hello-timeout-ms",
         "Tempo máximo entre a abertura da conexão e a saudação (hello), em milissegundos", 100,
         3600000, [](const ServerSettings& s) { return s.limits.helloTimeoutMs; },
         [](ServerSettings& s, qint64 v) { s.limits.helloTimeoutMs = int(v); }},
        {"message-timeout-ms",
         "Tempo máximo para uma mensagem chegar desde o seu primeiro byte, em milissegundos", 100,
         3600000, [](const ServerSettings& s) { return s.limits.messageTimeoutMs; },
         [](ServerSettings& s, qint64 v) { s.limits.messageTimeoutMs = int(v); }},
        {"idle-timeout-ms",
         "Tempo sem chamadas após o qual a conexão é encerrada, em milissegundos", 100, 86400000,
         [](const ServerSettings& s) { return s.limits.idleTimeoutMs; },
         [](ServerSettings& s, qint64 v) { s.limits.idleTimeoutMs = int(v); }},
        {"db-lock-timeout-ms",
         "Tempo máximo em que uma chamada espera por um registro bloqueado por outra "
         "transação, em milissegundos (lock_timeout do PostgreSQL, espera do SQLite)",
         100, 600000, [](const ServerSettings& s) { return s.limits.database.lockMs; },
         [](ServerSettings& s, qint64 v) { s.limits.database.lockMs = int(v); }},
        {"db-statement-timeout-ms",
         "Tempo máximo de um comando no PostgreSQL, em milissegundos (statement_timeout)", 100,
         3600000, [](const ServerSettings& s) { return s.limits.database.statementMs; },
         [](ServerSettings& s, qint64 v) { s.limits.database.statementMs = int(v); }},
        {"db-idle-transaction-timeout-ms",
         "Tempo máximo em que o PostgreSQL mantém aberta a transação de um servidor parado "
         "entre dois comandos, em milissegundos (idle_in_transaction_session_timeout)",
         100, 3600000,
         [](const ServerSettings& s) { return s.limits.database.idleInTransactionMs; },
         [](ServerSettings& s, qint64 v) { s.limits.database.idleInTransactionMs = int(v); }},
        {"max-connections",
         "Conexões de estações que já fizeram a saudação a partir das quais uma nova é "
         "recusada",
         1, 100000, [](const ServerSettings& s) { return s.maxConnections; },
         [](ServerSettings& s, qint64 v) { s.maxConnections = int(v); }},
        {"max-awaiting-hello",
         "Conexões à espera da saudação; além delas, a que espera há mais tempo é fechada", 1,
         100000, [](const ServerSettings& s) { return s.maxAwaitingHello; },
         [](ServerSettings& s, qint64 v) { s.maxAwaitingHello = int(v); }},
        {"shutdown-grace-ms",
         "Tempo que as chamadas em andamento têm para terminar e ser respondidas ao parar "
         "(SIGTERM), em milissegundos",
         0, 600000, [](const ServerSettings& s) { return s.shutdownGraceMs; },
         [](ServerSettings& s, qint64 v) { s.shutdownGraceMs = int(v); }},
    };
    return options;
}

// A relative file name, so the database lies in the directory the server is started from. The help
// prints this same text as the default.
QString defaultDatabase() {
    return QStringLiteral("sqlite:mac-appserver.db");
}

// An option that is given wins even when its value is empty: with --listen= the variable is not
// consulted, and the caller sees an empty text. An unset variable also reads as empty, so callers
// treat empty as nothing chosen.
QString valueOrEnvironment(const QCommandLineParser& parser, const char* option,
                           const QProcessEnvironment& environment, const char* variable) {
    return parser.isSet(option) ? parser.value(option)
                                : environment.value(QString::fromLatin1(variable));
}

// Where a value came from, for the message that refuses it.
QString origin(const QCommandLineParser& parser, const char* option, const char* variable) {
    // The same test as in valueOrEnvironment(), so the message blames the source the value was
    // really taken from.
    return parser.isSet(option) ? QStringLiteral("--%1").arg(QLatin1String(option))
                                : QString::fromLatin1(variable);
}

// An address, not a name, so the server listens where it says; port 0 picks one.
std::optional<std::pair<QHostAddress, quint16>> parseListen(const QString& text) {
    const std::optional<common::HostPort> parsed = common::parseHostPort(text);
    if (!parsed) {
        return std::nullopt;
    }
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
    // Nothing was chosen, so the host and port that ServerSettings starts with stay in place.
    if (text.isEmpty()) {
        return;
    }
    const auto address = parseListen(text);
    if (!address) {
        throw OperatorError(QStringLiteral("endereço de escuta inválido em %1: %2")
                                .arg(origin(parser, listenOption, listenVariable), text));
    }
    // Assigns address and port together from the pair.
    std::tie(settings.host, settings.port) = *address;
}

// A URL on the command line may not carry a password; one from the environment may.
DatabaseUrl checkedDatabaseUrl(const QString& text, const QString& from, common::Readers readers) {
    // The result holds either the parsed URL or, as a string, the reason it was refused.
    auto url = common::parseDatabaseUrl(text, readers);
    if (const auto* reason = std::get_if<QString>(&url)) {
        // The message carries the display form and not the raw text, because a URL from the
        // environment may hold a password.
        throw OperatorError(QStringLiteral("URL de banco de dados inválida em %1 (%2): %3")
                                .arg(from, common::displayDatabaseUrl(text), *reason));
    }
    return std::get<DatabaseUrl>(url);
}

void resolveDatabases(ServerSettings& settings, const QCommandLineParser& parser,
                      const QProcessEnvironment& environment) {
    const QString text = valueOrEnvironment(parser, dbOption, environment, dbVariable);
    // The Readers value tells the parser who may see the text: other users of the machine can list
    // a process's command line, but its environment is open to its owner alone. The built-in
    // default counts with the environment here and has no password in it.
    settings.database = checkedDatabaseUrl(
        text.isEmpty() ? defaultDatabase() : text,
        text.isEmpty() ? QStringLiteral("o padrão") : origin(parser, dbOption, dbVariable),
        parser.isSet(dbOption) ? common::Readers::Anyone : common::Readers::OwnerOnly);
    // The export target comes from the command line alone, without a variable to stand in for it,
    // so it is held to the stricter rule.
    if (parser.isSet(exportOption)) {
        settings.exportLocal =
            checkedDatabaseUrl(parser.value(exportOption), QStringLiteral("--%1").arg(exportOption),
                               common::Readers::Anyone);
    }
}

void resolveSeeding(ServerSettings& settings, const QCommandLineParser& parser) {
    if (parser.isSet(seedOption)) {
        bool ok = false;
        const int flights = parser.value(seedOption).toInt(&ok);
        // Zero flights is accepted. Negative numbers, text that is no number and numbers too large
        // for an int are refused, the last two through ok.
        if (!ok || flights < 0) {
            throw OperatorError(QStringLiteral("número de voos inválido em --seed-demo: %1")
                                    .arg(parser.value(seedOption)));
        }
        settings.seedFlights = flights;
    }
    // A plain flag without a value; it makes sense only together with seeding, which the next test
    // enforces.
    settings.seedOnly = parser.isSet(seedOnlyOption);
    if (settings.seedOnly && !settings.seedFlights) {
        throw OperatorError(QStringLiteral("--seed-only exige --seed-demo"));
    }
}

// Writes just the options that were given, so the others keep what the settings already hold, be
// it the initial value or the worker count resolveSettings() chose.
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
    // A named file wins over the variable, which is then not read at all. The file's name is kept
    // so that effectiveSettings() can say where the token came from.
    if (parser.isSet(tokenFileOption)) {
        settings.tokenFile = parser.value(tokenFileOption);
        return readTokenFile(settings.tokenFile);
    }
    const QString token = environment.value(QString::fromLatin1(tokenVariable));
    // Also reached with an empty token when the variable is unset. That case has to pass here:
    // whether a server may go without a token is decided in resolveAccess().
    checkTokenLength(token);
    return token;
}

void resolveNewDesk(ServerSettings& settings, const QCommandLineParser& parser) {
    // Comparing the two flags with != is true when exactly one of them is given.
    if (parser.isSet(newDeskOption) != parser.isSet(branchesOption)) {
        throw OperatorError(QStringLiteral("--new-desk e --branches vão juntos"));
    }
    if (parser.isSet(newDeskOption)) {
        // Both texts are stored as typed; neither the name nor the branch list is checked here.
        settings.newDesk =
            std::make_pair(parser.value(newDeskOption), parser.value(branchesOption));
    }
}

void resolveAccess(ServerSettings& settings, const QCommandLineParser& parser,
                   const QProcessEnvironment& environment) {
    // Looks at settings.host below, so it has to run after resolveListen(); before it, the
    // loopback test would judge the initial address and not the chosen one.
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
    // The policy gets the token's digest and not the token. Without a token the digest is left
    // empty, which effectiveSettings() reads as no token; without a desk list the pointer is null.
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
    // parseListen() reports a bad address by returning nothing. Without this test the metrics
    // would merely stay off, as if the option had not been given.
    if (!settings.metricsListen) {
        throw OperatorError(QStringLiteral("endereço inválido em --%1: %2")
                                .arg(QLatin1String(metricsOption), text));
    }
}

QDateTime parseSince(const QString& text) {
    // A format must match the whole text, so at most one of them fits and their order does not
    // matter: 2024-05-01 10:30 fails the first and is read by the second. A date alone means
    // midnight, in the machine's local time, and an impossible date such as 2024-02-30 fits none.
    for (const char* format : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss"}) {
        const QDateTime value = QDateTime::fromString(text, QLatin1String(format));
        if (value.isValid()) {
            return value;
        }
    }
    throw OperatorError(
        QStringLiteral("data inválida em --%1: %2 (use AAAA-MM-DD)").arg(sinceOption, text));
}

// What the screen does to a typed number: up to 10 digits, zeros in front.
QString parseProgramme(const QString& text) {
    // The emptiness test is needed because all_of() is true for an empty range. Comparing with '0'
    // and '9' admits ASCII digits alone, where QChar::isDigit() would also take those of other
    // scripts.
    const bool digits =
        !text.isEmpty() && text.size() <= 10 &&
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits) {
        throw OperatorError(QStringLiteral("número de programação inválido em --%1: %2")
                                .arg(programmeOption, text));
    }
    // For example, 123 becomes 0000000123. The length check above matters here, since
    // rightJustified() leaves a longer text as it is.
    return text.rightJustified(10, QLatin1Char('0'));
}

void resolveAudit(ServerSettings& settings, const QCommandLineParser& parser) {
    if (!parser.isSet(auditOption)) {
        // These options shape the audit's output and mean nothing without it, so they are refused
        // and not silently ignored.
        if (parser.isSet(sinceOption) || parser.isSet(programmeOption) || parser.isSet(csvOption) ||
            parser.isSet(csvBrOption)) {
            throw OperatorError(
                QStringLiteral("--since, --programme, --csv e --csv-br exigem --audit"));
        }
        return;
    }
    // A part of the filter whose option is not given keeps its initial value, and the filter is
    // stored even when neither was given: --audit alone asks for the whole audit.
    AuditFilter filter;
    if (parser.isSet(sinceOption)) {
        filter.since = parseSince(parser.value(sinceOption));
    }
    if (parser.isSet(programmeOption)) {
        filter.programme = parseProgramme(parser.value(programmeOption));
    }
    settings.audit = filter;
    // Tested first, so --csv-br wins when both CSV options are given. Its layout has the semicolon
    // and the byte order mark that Brazilian spreadsheets expect; with neither option auditCsv is
    // not touched.
    if (parser.isSet(csvBrOption)) {
        settings.auditCsv = CsvLayout{u';', true};
    } else if (parser.isSet(csvOption)) {
        settings.auditCsv = CsvLayout{};
    }
}

void resolveTls(ServerSettings& settings, const QCommandLineParser& parser) {
    // True when just one of the pair is given; a certificate is of no use without its key, nor a
    // key without its certificate.
    if (parser.isSet(tlsCertOption) != parser.isSet(tlsKeyOption)) {
        throw OperatorError(QStringLiteral("--tls-cert e --tls-key vão juntos"));
    }
    // Has to come before the early return below, or an authority file given without a certificate
    // would be ignored and the server would start without TLS.
    if (parser.isSet(tlsClientCaOption) && !parser.isSet(tlsCertOption)) {
        throw OperatorError(QStringLiteral("--tls-client-ca exige --tls-cert e --tls-key"));
    }
    if (!parser.isSet(tlsCertOption)) {
        return;
    }
    // A client certificate proves only the desk's name. The branches that desk may see come from
    // the list, so without the list there would be nothing to look the name up in.
    if (parser.isSet(tlsClientCaOption) && !parser.isSet(desksFileOption)) {
        throw OperatorError(QStringLiteral("--tls-client-ca exige --desks-file, que diz as "
                                           "filiais de cada estação"));
    }
    settings.tlsCertificateFile = parser.value(tlsCertOption);
    settings.tlsKeyFile = parser.value(tlsKeyOption);
    // Empty when the option is not given, which loadTlsConfiguration() takes as not asking desks
    // for certificates.
    settings.tlsClientCaFile = parser.value(tlsClientCaOption);
    // The files are read and checked while the settings are resolved, so a bad pair throws here,
    // before anything is served, and limits.tls stays unset. Its being set is what marks the
    // server as using TLS, as in effectiveSettings().
    settings.limits.tls.emplace(loadTlsConfiguration(
        settings.tlsCertificateFile, settings.tlsKeyFile, settings.tlsClientCaFile));
}

} // namespace

QString serverDescription() {
    return QStringLiteral(
        "Servidor de aplicação da tela MAC07000 (Cancelar Programação de Serviços). Ao "
        "começar a servir escreve \"listening on HOST:PORTA\" na saída padrão.");
}

// Puts the list together in three steps: the address, database and seeding options, then one
// option per entry of the number table, then the rest. An option without a value name, such as
// --audit or --csv, is a flag; the others require a value.
QList<QCommandLineOption> serverOptions() {
    QList<QCommandLineOption> options{
        {listenOption,
         QStringLiteral("Endereço de escuta (ambiente %1; padrão: 127.0.0.1:%2; porta 0 "
                        "escolhe uma livre).")
             .arg(QLatin1String(listenVariable), QString::number(contract::DefaultPort)),
         QStringLiteral("HOST:PORTA")},
        {dbOption,
         QStringLiteral("Banco de dados: sqlite:ARQUIVO ou postgresql://usuario@servidor:porta/"
                        "banco, com vários servidores separados por vírgula e "
                        "?target_session_attrs=read-write para usar o que aceita alterações "
                        "(ambiente %1; padrão: %2, na pasta de trabalho). A senha nunca vem "
                        "da linha de comando: use PGPASSWORD, ~/.pgpass ou a URL em %1.")
             .arg(QLatin1String(dbVariable), defaultDatabase()),
         QStringLiteral("URL")},
        {seedOption,
         QStringLiteral("Substitui os dados por dados de demonstração, com até VOOS voos por "
                        "programação (padrão: %1), e continua servindo.")
             .arg(defaultDemoFlights),
         QStringLiteral("VOOS")},
        {seedOnlyOption, QStringLiteral("Com --seed-demo: sai depois de gravar (padrão: não).")},
        {exportOption,
         QStringLiteral("Grava FILIAL, COMPANHIA e CIAFILI no banco local de uma estação e sai "
                        "(padrão: não)."),
         QStringLiteral("URL")},
    };
    // Untouched settings supply the defaults printed in the help. For the workers this is the
    // SQLite figure, since no database has been chosen yet; that is why that option's text states
    // the PostgreSQL rule in words.
    const ServerSettings defaults;
    for (const NumberOption& option : numberOptions()) {
        options.append({QString::fromLatin1(option.name),
                        QStringLiteral("%1 (padrão: %2; de %3 a %4).")
                            .arg(QString::fromUtf8(option.meaning))
                            .arg(option.get(defaults))
                            .arg(option.least)
                            .arg(option.most),
                        QStringLiteral("N")});
    }
    options += QList<QCommandLineOption>{
        {tokenFileOption,
         QStringLiteral("Arquivo com o token de acesso que as estações devem apresentar "
                        "(ou ambiente %1; padrão: nenhum); obrigatório fora do loopback.")
             .arg(QLatin1String(tokenVariable)),
         QStringLiteral("ARQUIVO")},
        {tlsCertOption,
         QStringLiteral("Certificado do servidor (PEM) para atender por TLS, com --tls-key "
                        "(padrão: nenhum, TCP sem TLS)."),
         QStringLiteral("ARQUIVO")},
        {tlsKeyOption,
         QStringLiteral("Chave privada do certificado (PEM, sem senha; padrão: nenhuma)."),
         QStringLiteral("ARQUIVO")},
        {desksFileOption,
         QStringLiteral("Lista de estações: nome, filiais e credencial de cada uma (padrão: "
                        "nenhuma, toda estação admitida vê todas as filiais)."),
         QStringLiteral("ARQUIVO")},
        {tlsClientCaOption,
         QStringLiteral("Autoridades (PEM) cujos certificados de estação o servidor aceita por "
                        "TLS; o nome comum do certificado é o nome da estação na lista "
                        "(padrão: nenhuma)."),
         QStringLiteral("ARQUIVO")},
        {newDeskOption,
         QStringLiteral("Cria o token de uma nova estação, com --branches, mostra-o com a linha "
                        "para a lista de estações e sai (padrão: não)."),
         QStringLiteral("NOME")},
        {branchesOption,
         QStringLiteral("Com --new-desk: as filiais da estação, separadas por vírgula, ou * "
                        "para todas (padrão: nenhuma)."),
         QStringLiteral("FILIAIS")},
        {metricsOption,
         QStringLiteral("Endereço HTTP das métricas (/metrics) e da verificação de saúde "
                        "(/health); só a porta escuta em 127.0.0.1 (padrão: desligado)."),
         QStringLiteral("[HOST:]PORTA")},
        {auditOption,
         QStringLiteral("Mostra a auditoria dos cancelamentos e das exclusões de voos e sai "
                        "(padrão: não).")},
        {sinceOption,
         QStringLiteral("Com --audit: só os registros a partir desta data, AAAA-MM-DD[ HH:MM[:SS]] "
                        "(padrão: todos)."),
         QStringLiteral("DATA")},
        {programmeOption,
         QStringLiteral("Com --audit: só os registros desta programação (padrão: todas)."),
         QStringLiteral("N")},
        {csvOption, QStringLiteral("Com --audit: em CSV, separado por vírgulas (padrão: tabela).")},
        {csvBrOption,
         QStringLiteral("Com --audit: em CSV como as planilhas em português do Brasil o abrem, "
                        "separado por ponto e vírgula e com a marca BOM do UTF-8 no início "
                        "(padrão: tabela).")},
    };
    return options;
}

// Text for the help only; listing a variable here does not make it work. The code here looks up
// the first three, while the others act through the libraries and the system, such as PGPASSWORD
// through PostgreSQL's client library.
QList<portuguese::EnvironmentVariable> serverEnvironment() {
    return {
        {QString::fromLatin1(listenVariable), QStringLiteral("Como --listen, quando não é dada.")},
        {QString::fromLatin1(dbVariable), QStringLiteral("Como --db, quando não é dada.")},
        {QString::fromLatin1(tokenVariable),
         QStringLiteral("O token de acesso, quando --token-file não é dada.")},
        {QStringLiteral("PGPASSWORD, PGPASSFILE"),
         QStringLiteral("A senha do PostgreSQL, ou o arquivo de senhas (padrão: ~/.pgpass).")},
        {QStringLiteral("TZ"),
         QStringLiteral("O fuso horário das datas (padrão: o da máquina, /etc/localtime).")},
        {QStringLiteral("QT_LOGGING_RULES"),
         QStringLiteral("Níveis do registro, por exemplo mac.appserver.calls=true para uma "
                        "linha por chamada (padrão: sem ela).")},
        {QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("O formato das linhas do registro.")},
        {QStringLiteral("JOURNAL_STREAM"),
         QStringLiteral("Posta pelo systemd: quando nomeia a saída de erros, cada linha do "
                        "registro começa pela sua prioridade (<N>) para o journald.")},
    };
}

// QCommandLineParser has no options with an optional value, so a bare --seed-demo would take the
// next argument as its value or fail for want of one. Writing the default into the argument avoids
// both.
QStringList withSeedDefault(QStringList arguments) {
    const QString bare = QStringLiteral("--%1").arg(QLatin1String(seedOption));
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // The next argument is the value unless it is another option; the program takes no
        // other argument, so anything else is meant as the number of flights.
        const bool valueFollows =
            i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1Char('-'));
        // So --seed-demo --seed-only becomes --seed-demo=12 --seed-only, while --seed-demo 5 stays
        // as it is. The form --seed-demo=5 is not equal to the bare name and is left alone as
        // well.
        if (arguments.at(i) == bare && !valueFollows) {
            arguments[i] += QLatin1Char('=') + QString::number(defaultDemoFlights);
        }
    }
    return arguments;
}

// For PostgreSQL, one processor gives 2, raised to 4; six give 12; thirty-two give 64, lowered to
// 16. Other databases keep the number that ServerSettings starts with.
int defaultWorkers(DatabaseUrl::Kind kind) {
    // A worker waits for PostgreSQL during each query, so more workers than processors keep
    // them busy; 16 per instance keep four instances (64 connections) under PostgreSQL's
    // default max_connections of 100.
    return kind == DatabaseUrl::Kind::Postgresql
               ? std::clamp(2 * QThread::idealThreadCount(), 4, 16)
               : ServerSettings().workers;
}

// Expects settings that went through resolveAccess(): without a token file it reads limits.access,
// which is not filled in when resolveSettings() returns early for a new desk.
QString effectiveSettings(const ServerSettings& settings) {
    QStringList parts{QStringLiteral("banco %1").arg(settings.database.display())};
    // Follows the precedence of readToken(): a file name means the token came from there, and a
    // digest without a file name can only mean the variable. The text names the source and leaves
    // the token out.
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
    // Shows the values in force, given or default, in the form in which they would be typed on the
    // command line.
    for (const NumberOption& option : numberOptions()) {
        parts
            << QStringLiteral("--%1 %2").arg(QLatin1String(option.name)).arg(option.get(settings));
    }
    return parts.join(QStringLiteral(", "));
}

ServerSettings resolveSettings(const QCommandLineParser& parser,
                               const QProcessEnvironment& environment) {
    ServerSettings settings;
    resolveNewDesk(settings, parser);
    // Creating a desk's token needs no server, so the other options are neither read nor checked
    // and their fields keep their initial values. A caller must look at newDesk before using the
    // rest.
    if (settings.newDesk) {
        return settings;
    }
    resolveListen(settings, parser, environment);
    resolveDatabases(settings, parser, environment);
    resolveSeeding(settings, parser);
    // Belongs between its neighbours: it needs the database kind that resolveDatabases() has just
    // stored, and resolveNumbers() must come after it so that an explicit --workers replaces this
    // default.
    settings.workers = defaultWorkers(settings.database.kind);
    resolveNumbers(settings, parser);
    resolveAccess(settings, parser, environment);
    resolveTls(settings, parser);
    resolveMetrics(settings, parser);
    resolveAudit(settings, parser);
    return settings;
}

} // namespace appserver
