#pragma once
// The desk's local cache: its FILIAL, COMPANHIA and CIAFILI rows are a copy of the
// application server's. A refresh reads the three tables from the server named by the
// operator's environment (module MAC.rdmCacheLocal, over a connection of its own that is
// closed again) and only then replaces the local rows, in one transaction: afterwards the
// local tables hold either all of the server's rows or exactly what they held before.
#include <QSqlDatabase>

namespace host {

class TdtmDBGeral;

// The cache's name for AtualizaLocalCache; the empty name refreshes it too.
inline constexpr char kLocalTablesCache[] = "TABELAS_LOCAIS";

// Raises host::Error with a Portuguese text naming why nothing was refreshed.
void refreshLocalTables(QSqlDatabase database);

// Registers the refresh of the data module's database with _velmora while it lives.
class LocalCacheRegistration {
public:
    explicit LocalCacheRegistration(const TdtmDBGeral& dataModule);
    ~LocalCacheRegistration();
    LocalCacheRegistration(const LocalCacheRegistration&) = delete;
    LocalCacheRegistration& operator=(const LocalCacheRegistration&) = delete;
};

} // namespace host
