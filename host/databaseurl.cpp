#include "host/databaseurl.h"

#include "host/error.h"

namespace host {

common::DatabaseUrl ParseLocalDatabaseUrl(const QString& url, common::Readers readers) {
    auto parsed = common::ParseDatabaseUrl(url, readers);
    if (const auto* reason = std::get_if<QString>(&parsed)) {
        throw Error(QStringLiteral("Endereço de banco de dados local inválido (%1): %2")
                        .arg(DisplayDatabaseUrl(url), *reason));
    }
    return std::get<common::DatabaseUrl>(parsed);
}

} // namespace host
