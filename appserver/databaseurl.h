#pragma once
// Opening the server's database (the URL's form and its password rule are in
// common/databaseurl.h). Each thread opens its own connection, since Qt SQL connections
// may not cross threads.
#include "common/databaseurl.h"

#include <QSqlDatabase>
#include <QString>

namespace appserver {

using common::DatabaseUrl;

// Opens a new connection under connectionName; throws StorageError when it fails.
// SQLite files get write-ahead logging, full sync, a busy timeout and foreign keys.
QSqlDatabase openDatabase(const DatabaseUrl& url, const QString& connectionName);

} // namespace appserver
