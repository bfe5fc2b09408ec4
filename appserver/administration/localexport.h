#pragma once
// Copies the server's branches, companies and company-branch links into a desk's local
// database (tables FILIAL, COMPANHIA, CIAFILI, created when missing), replacing their
// rows in one transaction, so the desk's lookups know exactly what the server serves.
#include <QSqlDatabase>

namespace appserver::administration {

struct ExportSummary {
    int branches = 0;
    int companies = 0;
    int links = 0;
};

ExportSummary exportLocal(QSqlDatabase& server, QSqlDatabase& local);

} // namespace appserver::administration
