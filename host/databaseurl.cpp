#include "host/databaseurl.h"

#include "host/error.h"

#include <QRegularExpression>
#include <QUrl>

namespace host {

namespace {

const QString sqlitePrefix = QStringLiteral("sqlite:");

Error invalid(const QString& url, const QString& reason) {
    return Error(QStringLiteral("Endereço de banco de dados local inválido (%1): %2")
                     .arg(DisplayDatabaseUrl(url), reason));
}

DatabaseUrl parsePostgresql(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // QUrl's own error text quotes the whole URL, password included.
    if (!url.isValid()) {
        throw invalid(text, QStringLiteral("endereço malformado"));
    }
    if (!url.password().isEmpty()) {
        throw invalid(text, QStringLiteral("a senha não pode vir no endereço; use a variável "
                                           "PGPASSWORD ou o arquivo ~/.pgpass"));
    }
    if (url.hasQuery() || url.hasFragment()) {
        throw invalid(text, QStringLiteral("parâmetros no endereço não são aceitos"));
    }
    const QString databaseName = url.path().mid(1);
    if (url.host().isEmpty() || databaseName.isEmpty() || databaseName.contains('/')) {
        throw invalid(text, QStringLiteral("use postgresql://usuario@servidor:porta/banco"));
    }
    return {QStringLiteral("QPSQL"), databaseName, url.host(), url.port(-1), url.userName()};
}

} // namespace

DatabaseUrl ParseDatabaseUrl(const QString& url) {
    if (url.startsWith(sqlitePrefix)) {
        const QString path = url.mid(sqlitePrefix.size());
        if (path.isEmpty()) {
            throw invalid(url, QStringLiteral("falta o caminho do arquivo"));
        }
        return {QStringLiteral("QSQLITE"), path, {}, -1, {}};
    }
    if (url.startsWith(QStringLiteral("postgresql://"))) {
        return parsePostgresql(url);
    }
    throw invalid(
        url, QStringLiteral("use sqlite:ARQUIVO ou postgresql://usuario@servidor:porta/banco"));
}

QString DisplayDatabaseUrl(const QString& url) {
    if (url.startsWith(sqlitePrefix)) {
        return url;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid()) {
        return parsed.toDisplayString(QUrl::RemovePassword);
    }
    // Malformed: mask whatever stands between "user:" and "@".
    static const QRegularExpression password(QStringLiteral("^([^:/]+://[^:@/]*):[^@]*@"));
    return QString(url).replace(password, QStringLiteral("\\1:***@"));
}

} // namespace host
