#include "databaseurl.h"

#include "boundquery.h"
#include "storageerror.h"

#include <QSqlError>
#include <QUrl>

namespace appserver {

namespace {

const QString sqlitePrefix = QStringLiteral("sqlite:");

std::optional<DatabaseUrl> parsePostgresql(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString database = url.path().mid(1);
    if (!url.isValid() || url.scheme() != QLatin1String("postgresql") || url.host().isEmpty() ||
        database.isEmpty() || database.contains(QLatin1Char('/'))) {
        return std::nullopt;
    }
    DatabaseUrl result;
    result.kind = DatabaseUrl::Kind::Postgresql;
    result.host = url.host();
    result.port = url.port(5432);
    result.user = url.userName();
    result.password = url.password();
    result.database = database;
    return result;
}

// What an opening tried, for the administrator who must fix it; never the password.
QString attempted(const DatabaseUrl& url) {
    if (url.kind == DatabaseUrl::Kind::Sqlite) {
        return QStringLiteral("SQLite, arquivo %1").arg(url.path);
    }
    return QStringLiteral("PostgreSQL, servidor %1, porta %2, banco %3, usuário %4")
        .arg(url.host)
        .arg(url.port)
        .arg(url.database, url.user.isEmpty() ? QStringLiteral("(o do sistema)") : url.user);
}

// The database's own words (libpq's, SQLite's) on one line, rather than Qt's summary.
QString driverMessage(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return text.simplified();
}

} // namespace

QString DatabaseUrl::display() const {
    if (kind == Kind::Sqlite) {
        return sqlitePrefix + path;
    }
    const QString who = user.isEmpty() ? QString() : user + QLatin1Char('@');
    return QStringLiteral("postgresql://%1%2:%3/%4").arg(who, host).arg(port).arg(database);
}

std::optional<DatabaseUrl> parseDatabaseUrl(const QString& text) {
    if (text.startsWith(sqlitePrefix)) {
        DatabaseUrl result;
        result.path = text.mid(sqlitePrefix.size());
        if (result.path.isEmpty()) {
            return std::nullopt;
        }
        return result;
    }
    return parsePostgresql(text);
}

QSqlDatabase openDatabase(const DatabaseUrl& url, const QString& connectionName) {
    const bool sqlite = url.kind == DatabaseUrl::Kind::Sqlite;
    QSqlDatabase db = QSqlDatabase::addDatabase(
        sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), connectionName);
    if (sqlite) {
        db.setDatabaseName(url.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setHostName(url.host);
        db.setPort(url.port);
        db.setUserName(url.user);
        db.setPassword(url.password);
        db.setDatabaseName(url.database);
    }
    if (!db.open()) {
        throw StorageError(QStringLiteral("não foi possível abrir o banco de dados (%1): %2")
                               .arg(attempted(url), driverMessage(db.lastError())));
    }
    if (sqlite) {
        for (const char* pragma :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
            runPlain(db, QStringLiteral("configurar o SQLite"), QString::fromLatin1(pragma));
        }
    }
    return db;
}

} // namespace appserver
