/*
 * Parses the two accepted database address forms into a DatabaseUrl and turns that into a Qt
 * connection or a text for display. parseDatabaseUrl chooses by prefix and returns either the
 * result or the reason for refusal as text, without throwing. The Readers value, which
 * readersOfFile can supply for a settings file, decides whether a PostgreSQL password is accepted.
 */
#include "common/databaseurl.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace common {

namespace {

const QString sqlitePrefix = QStringLiteral("sqlite:");
const QString postgresqlPrefix = QStringLiteral("postgresql://");
const QString forms =
    QStringLiteral("use sqlite:ARQUIVO ou postgresql://usuario@servidor:porta/banco");

std::variant<DatabaseUrl, QString> parsePostgresql(const QString& text, Readers readers) {
    const QUrl url(text, QUrl::StrictMode);
    // QUrl's own error text quotes the whole URL, password included.
    if (!url.isValid()) {
        return QStringLiteral("endereço malformado");
    }
    // A password is refused by where it was written, before the rest of the address is looked at.
    if (!url.password().isEmpty() && readers == Readers::Anyone) {
        return QStringLiteral("a senha não pode vir na linha de comando nem num arquivo que "
                              "outros usuários leem; use a variável PGPASSWORD ou o arquivo "
                              "~/.pgpass");
    }
    if (url.hasQuery() || url.hasFragment()) {
        return QStringLiteral("parâmetros no endereço não são aceitos");
    }
    // The path keeps its leading slash: "/banco" gives "banco", while "/a/b" leaves "a/b" and is
    // refused below.
    const QString database = url.path().mid(1);
    if (url.host().isEmpty() || database.isEmpty() || database.contains(QLatin1Char('/'))) {
        return forms;
    }
    DatabaseUrl result;
    result.kind = DatabaseUrl::Kind::Postgresql;
    result.host = url.host();
    // Without a port this gives -1, the value display() and addDatabase take as the driver's
    // default.
    result.port = url.port(-1);
    result.user = url.userName();
    result.password = url.password();
    result.database = database;
    return result;
}

} // namespace

Readers readersOfFile(const QString& path) {
    const QFileInfo file(path);
    // One group or other read bit is enough: mode 0640 counts as shared, 0600 does not.
    const bool shared = file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // A missing file counts as readable by anyone, so the stricter rule applies when nothing is
    // known of it.
    return file.exists() && !shared ? Readers::OwnerOnly : Readers::Anyone;
}

QString DatabaseUrl::driver() const {
    return kind == Kind::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

QString DatabaseUrl::display() const {
    if (kind == Kind::Sqlite) {
        return sqlitePrefix + path;
    }
    const QString who = user.isEmpty() ? QString() : user + QLatin1Char('@');
    const QString where = port < 0 ? host : QStringLiteral("%1:%2").arg(host).arg(port);
    return QStringLiteral("postgresql://%1%2/%3").arg(who, where, database);
}

std::variant<DatabaseUrl, QString> parseDatabaseUrl(const QString& text, Readers readers) {
    if (text.startsWith(sqlitePrefix)) {
        DatabaseUrl result;
        result.path = text.mid(sqlitePrefix.size());
        if (result.path.isEmpty()) {
            return QStringLiteral("falta o caminho do arquivo");
        }
        // kind keeps its default, Sqlite; readers plays no part because this form has no password.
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
    const QUrl parsed(text, QUrl::StrictMode);
    if (parsed.isValid()) {
        return parsed.toDisplayString(QUrl::RemovePassword);
    }
    // Malformed: mask whatever stands between "user:" and "@".
    static const QRegularExpression password(QStringLiteral("^([^:/]+://[^:@/]*):[^@]*@"));
    return QString(text).replace(password, QStringLiteral("\\1:***@"));
}

// Qt registers the connection under connectionName, and an existing connection of that name is
// replaced. The caller still has to open it.
QSqlDatabase addDatabase(const DatabaseUrl& url, const QString& connectionName) {
    QSqlDatabase database = QSqlDatabase::addDatabase(url.driver(), connectionName);
    if (url.kind == DatabaseUrl::Kind::Sqlite) {
        database.setDatabaseName(url.path);
        return database;
    }
    database.setHostName(url.host);
    database.setPort(url.port);
    database.setUserName(url.user);
    database.setPassword(url.password);
    database.setDatabaseName(url.database);
    return database;
}

} // namespace common
