/*
 * Builds the command line's vocabulary: the options, their help and the environment variables
 * listed beside them. The whole-number options come from one table, which the help here, the
 * parsing and the start-up log in serversettings.cpp all walk, so each takes its name, range and
 * field from a single row. The remaining options are written out by hand, and the rules between
 * them, such as which go in pairs, are enforced in serversettings.cpp. Defaults shown in the help
 * are read from the constants and the settings that supply them, not typed a second time.
 */
#include "administration/serveroptions.h"

#include "administration/serversettings.h"

#include "contract/canprogserv.h"

namespace appserver::administration {

using namespace detail;

// Adding a row is enough to give a new number its option, its help, its range check and its place
// in the start-up log. The getter serves both the help, which calls it on default settings, and
// the log, which calls it on the settings in force. The setter expects a value already checked
// against least and most, as resolveNumbers does before calling it, since it converts without
// looking.
const std::vector<NumberOption>& detail::numberOptions() {
    // Built on the first call and kept for the life of the process, so the reference handed out
    // stays valid. Values travel as qint64 and most setters narrow them to int, which loses
    // nothing inside the ranges given: the largest upper bound, 1 << 30 or 1073741824, is still
    // below the int limit of 2147483647. A row with a wider range would need a field and a setter
    // to match.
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

// Shared by the help text and resolveDatabases, so the default shown is the one used. The path is
// relative, so the file depends on the directory the server is started in.
QString detail::defaultDatabase() {
    return QStringLiteral("sqlite:mac-appserver.db");
}

// The quoted "listening on" line is a promise to whoever starts the server and reads its standard
// output, so this text and the code that prints the line have to change together.
QString serverDescription() {
    return QStringLiteral(
        "Servidor de aplicação da tela MAC07000 (Cancelar Programação de Serviços). Ao "
        "começar a servir escreve \"listening on HOST:PORTA\" na saída padrão.");
}

// An entry with a third string takes a value and that string is its placeholder in the help; an
// entry without one is a plain flag. No entry hands QCommandLineParser a default value, so value()
// is empty for an option not given, which resolveTls relies on for the client authorities. Where
// %1 stands twice in a text, as in the database help, a single argument fills both places.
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
             .arg(kDefaultDemoFlights),
         QStringLiteral("VOOS")},
        {seedOnlyOption, QStringLiteral("Com --seed-demo: sai depois de gravar (padrão: não).")},
        {exportOption,
         QStringLiteral("Grava FILIAL, COMPANHIA e CIAFILI no banco local de uma estação e sai "
                        "(padrão: não)."),
         QStringLiteral("URL")},
    };
    // Freshly built settings hold the initial values of the fields, and reading the defaults from
    // them keeps the help in step when a field's initial value changes. What depends on the
    // database, as the number of workers does, has to be told in the option's own meaning.
    const ServerSettings defaults;
    for (const NumberOption& option : numberOptions()) {
        // For shutdown-grace-ms this ends in "(padrão: 5000; de 0 a 600000)". The arguments are
        // filled in one call after another, so a meaning must not contain a marker such as %1
        // itself: a later call would replace it and shift the numbers.
        options.append({QString::fromLatin1(option.name),
                        QStringLiteral("%1 (padrão: %2; de %3 a %4).")
                            .arg(QString::fromUtf8(option.meaning))
                            .arg(option.get(defaults))
                            .arg(option.least)
                            .arg(option.most),
                        QStringLiteral("N")});
    }
    // Appended after the numbers so that these options follow them in the list. Several make sense
    // only together, and the parser knows nothing of that: --tls-cert with --tls-key, --new-desk
    // with --branches, and the filters and CSV layouts with --audit are checked when the settings
    // are resolved.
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

// The first three are read by this program's own settings code, each standing for an option that
// is not given. PGPASSWORD and PGPASSFILE are libpq's and the two QT_ variables are Qt's; they are
// listed so that the help tells an administrator everything in one place.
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

} // namespace appserver::administration
