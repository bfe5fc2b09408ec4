/*
 * Turns the text of a database address into a checked DatabaseUrl, and that into a Qt connection
 * or a text fit to show. parseDatabaseUrl picks the form by its prefix; a PostgreSQL address is
 * cut into user, host list and tail, each checked before the result is filled in. Errors travel as
 * the QString side of the variant, not as exceptions. addDatabase builds its option string from
 * hosts and parameters without checking them again, so it relies on a DatabaseUrl that came from
 * the parser.
 */
#include "common/databaseurl.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

namespace common {

namespace {

const QString sqlitePrefix = QStringLiteral("sqlite:");
const QString postgresqlPrefix = QStringLiteral("postgresql://");
const QString forms =
    QStringLiteral("use sqlite:ARQUIVO ou postgresql://usuario@servidor:porta[,servidor:porta]/"
                   "banco");
const QString malformed = QStringLiteral("endereço malformado");
const QString targetSessionAttrsKey = QStringLiteral("target_session_attrs");
const QString connectTimeoutKey = QStringLiteral("connect_timeout");
// Matched exactly, case included. Only these words can reach the connection options through the
// parser, so none can carry a separator into them.
const QStringList sessionKinds{QStringLiteral("any"),       QStringLiteral("read-write"),
                               QStringLiteral("read-only"), QStringLiteral("primary"),
                               QStringLiteral("standby"),   QStringLiteral("prefer-standby")};
constexpr int longestConnectTimeout = 3600;

// One "host[:port]" of the list, checked by QUrl as a URL's only host would be.
std::optional<DatabaseHost> hostOf(const QString& entry) {
    const QUrl probe(postgresqlPrefix + entry + QLatin1Char('/'), QUrl::StrictMode);
    // An empty entry comes from a doubled or trailing comma. An "@" is refused here because QUrl
    // would take what precedes it as a user name and accept the rest. Port 0 is refused, while a
    // missing port reads as -1 and passes.
    if (entry.isEmpty() || entry.contains(QLatin1Char('@')) || !probe.isValid() ||
        probe.host().isEmpty() || probe.port(-1) == 0) {
        return std::nullopt;
    }
    // QUrl gives an IPv6 host without its brackets; hostList puts them back.
    return DatabaseHost{probe.host(), probe.port(-1)};
}

// The parameters libpq is given; "" or what is wrong.
QString takeParameters(const QUrl& url, DatabaseUrl& result) {
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        // The test that the field is still unset lets each parameter in once; a repeated one falls
        // through to the refusal at the end.
        if (key == targetSessionAttrsKey && result.targetSessionAttrs.isEmpty()) {
            if (!sessionKinds.contains(value)) {
                return QStringLiteral("target_session_attrs deve ser ") +
                       sessionKinds.join(QStringLiteral(", "));
            }
            // Cannot be empty here, as the empty word is not in the list, so the field also serves
            // as the mark that the parameter was seen.
            result.targetSessionAttrs = value;
        } else if (key == connectTimeoutKey && result.connectTimeoutSeconds < 0) {
            // toInt returns 0 on failure, and 0 is an accepted timeout, so only the flag tells the
            // two apart.
            bool number = false;
            const int seconds = value.toInt(&number);
            if (!number || seconds < 0 || seconds > longestConnectTimeout) {
                return QStringLiteral("connect_timeout deve ser um número de segundos de 0 a %1")
                    .arg(longestConnectTimeout);
            }
            result.connectTimeoutSeconds = seconds;
        } else {
            return QStringLiteral("parâmetros no endereço não são aceitos, exceto um "
                                  "target_session_attrs e um connect_timeout");
        }
    }
    return {};
}

std::variant<DatabaseUrl, QString> parsePostgresql(const QString& text, Readers readers) {
    // QUrl takes one host only: the list is cut out and each host checked on its own, the
    // rest as a URL with a stand-in host. QUrl's own error text quotes the whole URL,
    // password included.
    const QString rest = text.mid(postgresqlPrefix.size());
    const qsizetype pathStart = rest.indexOf(QLatin1Char('/'));
    const QString authority = rest.left(pathStart);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    const QString userInfo = at < 0 ? QString() : authority.left(at + 1);
    const QString hostPart = authority.mid(at + 1);
    const QString tail = pathStart < 0 ? QString() : rest.mid(pathStart);
    const QUrl url(postgresqlPrefix + userInfo + QStringLiteral("h") + tail, QUrl::StrictMode);
    if (!url.isValid()) {
        return malformed;
    }
    DatabaseUrl result;
    result.kind = DatabaseUrl::Kind::Postgresql;
    // Splitting an empty string would give one empty entry and the answer "malformed"; skipping it
    // lets the check on result.hosts below answer with the accepted forms instead.
    if (!hostPart.isEmpty()) {
        for (const QString& entry : hostPart.split(QLatin1Char(','))) {
            const std::optional<DatabaseHost> host = hostOf(entry);
            if (!host) {
                return malformed;
            }
            result.hosts.append(*host);
        }
    }
    // The refusal depends on where the text was written, not on its form: the same URL is accepted
    // with Readers::OwnerOnly.
    if (!url.password().isEmpty() && readers == Readers::Anyone) {
        return QStringLiteral("a senha não pode vir na linha de comando nem num arquivo que "
                              "outros usuários leem; use a variável PGPASSWORD ou o arquivo "
                              "~/.pgpass");
    }
    if (url.hasFragment()) {
        return QStringLiteral("parâmetros no endereço não são aceitos");
    }
    if (const QString wrong = takeParameters(url, result); !wrong.isEmpty()) {
        return wrong;
    }
    // The path keeps its leading slash: "/mac" gives "mac", while a missing path or a lone "/"
    // gives an empty name, refused below.
    const QString database = url.path().mid(1);
    if (result.hosts.isEmpty() || database.isEmpty() || database.contains(QLatin1Char('/'))) {
        return forms;
    }
    // QUrl returns these percent-decoded, so %40 in a password is stored as "@".
    result.user = url.userName();
    result.password = url.password();
    result.database = database;
    return result;
}

} // namespace

// A file that does not exist counts as readable by anyone, the stricter answer for a password.
Readers readersOfFile(const QString& path) {
    const QFileInfo file(path);
    const bool shared = file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return file.exists() && !shared ? Readers::OwnerOnly : Readers::Anyone;
}

QString DatabaseUrl::driver() const {
    return kind == Kind::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

QString DatabaseUrl::hostList() const {
    QStringList entries;
    for (const DatabaseHost& host : hosts) {
        // A colon in the name marks an IPv6 address: ::1 with port 5432 becomes [::1]:5432, so the
        // port stays distinguishable.
        const QString name = host.name.contains(QLatin1Char(':'))
                                 ? QStringLiteral("[%1]").arg(host.name)
                                 : host.name;
        entries << (host.port < 0 ? name : QStringLiteral("%1:%2").arg(name).arg(host.port));
    }
    return entries.join(QLatin1Char(','));
}

QString DatabaseUrl::display() const {
    if (kind == Kind::Sqlite) {
        return sqlitePrefix + path;
    }
    const QString who = user.isEmpty() ? QString() : user + QLatin1Char('@');
    // Rebuilt from the parsed fields, so target_session_attrs comes first whatever order the
    // address had.
    QUrlQuery parameters;
    if (!targetSessionAttrs.isEmpty()) {
        parameters.addQueryItem(targetSessionAttrsKey, targetSessionAttrs);
    }
    // 0 is a given value and is shown; only -1 means the parameter was absent.
    if (connectTimeoutSeconds >= 0) {
        parameters.addQueryItem(connectTimeoutKey, QString::number(connectTimeoutSeconds));
    }
    const QString query = parameters.isEmpty() ? QString() : QLatin1Char('?') + parameters.query();
    return QStringLiteral("postgresql://%1%2/%3%4").arg(who, hostList(), database, query);
}

std::variant<DatabaseUrl, QString> parseDatabaseUrl(const QString& text, Readers readers) {
    if (text.startsWith(sqlitePrefix)) {
        // Kind is already Sqlite by default, so only the path is set. Readers plays no part, as
        // this form has no password.
        DatabaseUrl result;
        result.path = text.mid(sqlitePrefix.size());
        if (result.path.isEmpty()) {
            return QStringLiteral("falta o caminho do arquivo");
        }
        return result;
    }
    if (text.startsWith(postgresqlPrefix)) {
        return parsePostgresql(text, readers);
    }
    return forms;
}

QString displayDatabaseUrl(const QString& text) {
    if (text.startsWith(sqlitePrefix)) {
        return text;
    }
    // OwnerOnly keeps a password from being a reason for refusal, so a well-formed URL reaches
    // display(), which leaves it out.
    const auto parsed = parseDatabaseUrl(text, Readers::OwnerOnly);
    if (const auto* url = std::get_if<DatabaseUrl>(&parsed)) {
        return url->display();
    }
    // Malformed: mask whatever stands between "user:" and "@".
    static const QRegularExpression password(QStringLiteral("^([^:/]+://[^:@/]*):[^@]*@"));
    return QString(text).replace(password, QStringLiteral("\\1:***@"));
}

QSqlDatabase addDatabase(const DatabaseUrl& url, const QString& connectionName) {
    QSqlDatabase database = QSqlDatabase::addDatabase(url.driver(), connectionName);
    if (url.kind == DatabaseUrl::Kind::Sqlite) {
        database.setDatabaseName(url.path);
        return database;
    }
    // Qt's driver quotes the names it is given; the ports and parameters, checked above to
    // be numbers and known words, go to libpq as options of the connection.
    QStringList names, ports, options;
    bool portsGiven = false;
    for (const DatabaseHost& host : url.hosts) {
        names << host.name;
        // A host without a port leaves an empty place, so ports stay matched to hosts by position:
        // h1:5432,h2 gives hosts "h1,h2" and "port=5432,".
        ports << (host.port < 0 ? QString() : QString::number(host.port));
        portsGiven = portsGiven || host.port >= 0;
    }
    database.setHostName(names.join(QLatin1Char(',')));
    // With no port given at all the option is left out, rather than sent as a row of commas.
    if (portsGiven) {
        options << QStringLiteral("port=") + ports.join(QLatin1Char(','));
    }
    if (!url.targetSessionAttrs.isEmpty()) {
        options << targetSessionAttrsKey + QLatin1Char('=') + url.targetSessionAttrs;
    }
    if (url.connectTimeoutSeconds >= 0) {
        options << connectTimeoutKey + QLatin1Char('=') +
                       QString::number(url.connectTimeoutSeconds);
    }
    // Qt separates connection options by semicolons, which is why the commas inside the port list
    // can stay.
    database.setConnectOptions(options.join(QLatin1Char(';')));
    database.setUserName(url.user);
    database.setPassword(url.password);
    database.setDatabaseName(url.database);
    return database;
}

} // namespace common
