#pragma once
// Whether a SQLite connection still works on the file its path names. A file removed (or
// its folder), or replaced under the same name (a copy moved over it), stays open and goes
// on taking commits that nobody will find at that path again, and in WAL mode SQLite
// commits on without a word. Asked of SQLite itself (SQLITE_FCNTL_HAS_MOVED: the path's
// inode against the open file's), which costs one stat of the path.
#include <QSqlDatabase>

namespace appserver::storage {

// Throws StorageError naming the path, with a text for the desk that names it too, when
// the file is no longer at its path. Nothing for PostgreSQL or a closed connection.
void requireFileInPlace(const QSqlDatabase& db);

} // namespace appserver::storage
