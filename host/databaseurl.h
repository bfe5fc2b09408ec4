#pragma once
// The local database's address, in the form and under the password rule of
// common/databaseurl.h.
#include "common/databaseurl.h"

#include <QString>

namespace host {

using common::displayDatabaseUrl;

// Raises host::Error, naming the URL without any password, when it cannot be used.
common::DatabaseUrl parseLocalDatabaseUrl(const QString& url, common::Readers readers);

} // namespace host
