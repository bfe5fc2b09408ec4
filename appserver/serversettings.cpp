#include "serversettings.h"

#include "accesstoken.h"
#include "tlsconfig.h"

#include "wire/message.h"

#include <QCommandLineParser>
#include <QFile>

#include <algorithm>
#include <functional>
#include <tuple>

namespace appserver {

namespace {

constexpr int defaultDemoFlights = 12;
const QString seedOption = QStringLiteral("--seed-demo");

// QCommandLineParser has no optional values: a bare --seed-demo gets the default.
QStringList withSeedDefault(QStringList arguments) {
    for (QString& argument : arguments) {
        if (argument == seedOption) {
            argument += QLatin1Char('=') + QString::number(defaultDemoFlights);
        }
    }
    return arguments;
}

EarlyExit usage(const QString& text) {
    return {2, QStringLiteral("mac-appserver: ") + text};
}

std::optional<std::pair<QHostAddress, quint16>> parseListen(const QString& text) {
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) {
        return std::nullopt;
    }
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    }
    bool portOk = false;
    const uint port = text.mid(colon + 1).toUInt(&portOk);
    QHostAddress address(host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : host);
    if (!portOk || port > 65535 || address.isNull()) {
        return std::nullopt;
    }
    return std::make_pair(address, quint16(port));
}

// The option's value, or when it is not given the environment variable's.
QString valueOrEnvironment(const QCommandLineParser& parser, const QCommandLineOption& option,
                           const char* variable) {
    return parser.isSet(option) ? parser.value(option) : qEnvironmentVariable(variable);
}

std::optional<qint64> positive(const QCommandLineParser& parser, const QString& name) {
    bool ok = false;
    const qint64 value = parser.value(name).toLongLong(&ok);
    return ok && value > 0 ? std::optional(value) : std::nullopt;
}

// From the file when one is named, else from MAC_APPSERVER_TOKEN; never from the command
// line, which every user of the machine can read. The token itself is never in a message.
std::variant<QString, EarlyExit> readToken(const QCommandLineParser& parser,
                                           const QCommandLineOption& file) {
    QString token = qEnvironmentVariable("MAC_APPSERVER_TOKEN");
    if (parser.isSet(file)) {
        QFile source(parser.value(file));
        if (!source.open(QIODevice::ReadOnly)) {
            return usage(QStringLiteral("arquivo de token ilegível: %1").arg(parser.value(file)));
        }
        token = QString::fromUtf8(source.readAll()).trimmed();
        if (token.isEmpty()) {
            return usage(QStringLiteral("arquivo de token vazio: %1").arg(parser.value(file)));
        }
    }
    if (token.size() > ds::kMaxTokenLength) {
        return usage(
            QStringLiteral("o token de acesso passa de %1 caracteres").arg(ds::kMaxTokenLength));
    }
    return token;
}

} // namespace

std::variant<ServerSettings, EarlyExit> parseSettings(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Servidor de aplicação da tela MAC07000 (Cancelar Programação de "
                       "Serviços)."));
    const QCommandLineOption help(QStringList{"h", "help"},
                                  QStringLiteral("Mostra esta ajuda e sai."));
    const QCommandLineOption listen(
        "listen",
        QStringLiteral("Endereço de escuta (padrão 127.0.0.1:47300; porta 0 escolhe "
                       "uma livre)."),
        "HOST:PORTA");
    const QCommandLineOption db(
        "db",
        QStringLiteral("Banco de dados: sqlite:ARQUIVO ou postgresql://usuario@host:porta/banco "
                       "(padrão sqlite:mac-appserver.db)."),
        "URL");
    const QCommandLineOption seed(
        "seed-demo",
        QStringLiteral("Substitui os dados por dados de demonstração, com até VOOS vôos por "
                       "programação (padrão %1), e continua servindo.")
            .arg(defaultDemoFlights),
        "VOOS");
    const QCommandLineOption seedOnly("seed-only",
                                      QStringLiteral("Com --seed-demo: sai depois de gravar."));
    const QCommandLineOption exportLocal(
        "export-local",
        QStringLiteral("Grava FILIAL, COMPANHIA e CIAFILI no banco local de uma estação e sai."),
        "URL");
    const QCommandLineOption workers(
        "workers",
        QStringLiteral("Threads de atendimento, cada uma com sua conexão ao banco "
                       "(padrão 4)."),
        "N");
    const QCommandLineOption maxFrame(
        "max-frame-bytes", QStringLiteral("Maior mensagem aceita ou enviada, em bytes."), "N");
    const QCommandLineOption timeout(
        "message-timeout-ms",
        QStringLiteral("Tempo máximo para uma mensagem chegar, em milissegundos."), "N");
    const QCommandLineOption idle(
        "idle-timeout-ms",
        QStringLiteral("Tempo sem chamadas após o qual a conexão é encerrada, em milissegundos "
                       "(padrão 1800000)."),
        "N");
    const QCommandLineOption maxConnections(
        "max-connections",
        QStringLiteral("Conexões abertas a partir das quais uma nova é recusada (padrão 500)."),
        "N");
    const QCommandLineOption tokenFile(
        "token-file",
        QStringLiteral("Arquivo com o token de acesso que as estações devem apresentar "
                       "(ambiente MAC_APPSERVER_TOKEN); obrigatório fora do loopback."),
        "ARQUIVO");
    const QCommandLineOption tlsCert(
        "tls-cert", QStringLiteral("Certificado do servidor (PEM) para atender por TLS."),
        "ARQUIVO");
    const QCommandLineOption tlsKey(
        "tls-key", QStringLiteral("Chave privada do certificado (PEM, sem senha)."), "ARQUIVO");
    parser.addOptions({help, listen, db, seed, seedOnly, exportLocal, workers, maxFrame, timeout,
                       idle, maxConnections, tokenFile, tlsCert, tlsKey});

    if (!parser.parse(withSeedDefault(arguments))) {
        return usage(parser.errorText());
    }
    if (parser.isSet(help)) {
        // Qt writes its own two headings in English.
        QString text = parser.helpText();
        text.replace(QStringLiteral("Usage:"), QStringLiteral("Uso:"));
        text.replace(QStringLiteral("Options:"), QStringLiteral("Opções:"));
        return EarlyExit{0, text};
    }
    if (!parser.positionalArguments().isEmpty()) {
        return usage(
            QStringLiteral("argumento inesperado: %1").arg(parser.positionalArguments().first()));
    }

    ServerSettings settings;
    settings.database.path = QStringLiteral("mac-appserver.db");
    const QString listenText = valueOrEnvironment(parser, listen, "MAC_APPSERVER_LISTEN");
    if (!listenText.isEmpty()) {
        const auto address = parseListen(listenText);
        if (!address) {
            return usage(QStringLiteral("endereço de escuta inválido: %1").arg(listenText));
        }
        std::tie(settings.host, settings.port) = *address;
    }
    const QString dbText = valueOrEnvironment(parser, db, "MAC_APPSERVER_DB");
    if (!dbText.isEmpty()) {
        const auto url = parseDatabaseUrl(dbText);
        if (!url) {
            return usage(QStringLiteral("URL de banco de dados inválida"));
        }
        settings.database = *url;
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        const int flights = parser.value(seed).toInt(&ok);
        if (!ok || flights < 0) {
            return usage(QStringLiteral("número de vôos inválido em --seed-demo"));
        }
        settings.seedFlights = flights;
    }
    settings.seedOnly = parser.isSet(seedOnly);
    if (settings.seedOnly && !settings.seedFlights) {
        return usage(QStringLiteral("--seed-only exige --seed-demo"));
    }
    if (parser.isSet(exportLocal)) {
        settings.exportLocal = parseDatabaseUrl(parser.value(exportLocal));
        if (!settings.exportLocal) {
            return usage(QStringLiteral("URL de banco de dados inválida em --export-local"));
        }
    }
    const std::pair<const QCommandLineOption*, std::function<void(qint64)>> numbers[] = {
        {&workers, [&](qint64 v) { settings.workers = int(std::min<qint64>(v, 64)); }},
        {&maxFrame, [&](qint64 v) { settings.limits.maxFrameBytes = v; }},
        {&timeout,
         [&](qint64 v) { settings.limits.messageTimeoutMs = int(std::min<qint64>(v, 3600000)); }},
        {&idle,
         [&](qint64 v) { settings.limits.idleTimeoutMs = int(std::min<qint64>(v, 86400000)); }},
        {&maxConnections,
         [&](qint64 v) { settings.maxConnections = int(std::min<qint64>(v, 100000)); }},
    };
    for (const auto& [option, apply] : numbers) {
        if (!parser.isSet(*option)) {
            continue;
        }
        const auto value = positive(parser, option->names().first());
        if (!value) {
            return usage(QStringLiteral("valor inválido em --%1").arg(option->names().first()));
        }
        apply(*value);
    }
    const auto token = readToken(parser, tokenFile);
    if (const auto* early = std::get_if<EarlyExit>(&token)) {
        return *early;
    }
    const QString& tokenText = std::get<QString>(token);
    if (tokenText.isEmpty() && !settings.host.isLoopback()) {
        return usage(QStringLiteral("escutar em %1, fora do loopback, exige um token de acesso "
                                    "(--token-file ou MAC_APPSERVER_TOKEN)")
                         .arg(settings.host.toString()));
    }
    if (!tokenText.isEmpty()) {
        settings.limits.accessTokenDigest = tokenDigest(tokenText);
    }
    if (parser.isSet(tlsCert) != parser.isSet(tlsKey)) {
        return usage(QStringLiteral("--tls-cert e --tls-key vão juntos"));
    }
    if (parser.isSet(tlsCert)) {
        auto tls = loadTlsConfiguration(parser.value(tlsCert), parser.value(tlsKey));
        if (const auto* reason = std::get_if<QString>(&tls)) {
            return usage(*reason);
        }
        settings.limits.tls = std::get<QSslConfiguration>(tls);
    }
    return settings;
}

} // namespace appserver
