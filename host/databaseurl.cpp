/*
 * Passes the URL to the common parser and turns a refusal, which comes back as a text instead of
 * an address, into a thrown Error.
 */
#include "host/databaseurl.h"

#include "host/error.h"

namespace host {

common::DatabaseUrl parseLocalDatabaseUrl(const QString& url, common::Readers readers) {
    auto parsed = common::parseDatabaseUrl(url, readers);
    if (const auto* reason = std::get_if<QString>(&parsed)) {
        throw Error(QStringLiteral("Endereço de banco de dados local inválido (%1): %2")
                        .arg(displayDatabaseUrl(url), *reason));
    }
    return std::get<common::DatabaseUrl>(parsed);
}

} // namespace host
