/*
 * Holds the desk's local database open under one fixed Qt connection name. Open drops any earlier
 * connection, checks the address and, for SQLite, the file or its folder, and then adds and opens
 * the connection. The name reaches velmora after those steps succeed, so the screens never see a
 * half-opened database. No handle is stored: Database() looks the connection up by name, which
 * lets close() remove it.
 */
#include "host/dtmdbgeral.h"

#include "host/databaseurl.h"
#include "host/error.h"
#include "host/localschema.h"

#include "velmora/datamodule.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace host {

namespace {

Error cannotOpen(const QString& url, const QString& reason) {
    return Error(QStringLiteral("Não foi possível abrir o banco de dados local %1: %2")
                     .arg(displayDatabaseUrl(url), reason));
}

// SQLite creates any file it is pointed at; a missing one must not turn into an empty
// database that fails later on every lookup.
void prepareSqliteFile(const QString& url, const QString& path, TdtmDBGeral::OpenMode mode) {
    const QFileInfo file(path);
    if (mode == TdtmDBGeral::OpenMode::Existing) {
        if (!file.exists()) {
            throw cannotOpen(url, QStringLiteral("o arquivo não existe (crie-o com mac-host "
                                                 "--init-local-db)"));
        }
        return;
    }
    // SQLite creates a missing file but not a missing folder. mkpath also succeeds when the folder
    // is already there.
    if (!QDir().mkpath(file.absolutePath())) {
        throw cannotOpen(
            url, QStringLiteral("não foi possível criar a pasta %1").arg(file.absolutePath()));
    }
}

} // namespace

TdtmDBGeral::~TdtmDBGeral() {
    close();
}

void TdtmDBGeral::Open(const QString& url, common::Readers readers, OpenMode mode) {
    // Comes before the address is checked, so a failed Open, even one with a malformed URL, leaves
    // the module closed and not on its former database.
    close();
    const common::DatabaseUrl address = parseLocalDatabaseUrl(url, readers);
    if (address.kind == common::DatabaseUrl::Kind::Sqlite) {
        prepareSqliteFile(url, address.path, mode);
    }
    // Carries the reason out of the block below: the handle must be destroyed before close()
    // removes the connection, and the error text has to be taken from it first.
    std::optional<QString> failure;
    {
        QSqlDatabase database = common::addDatabase(address, QString::fromLatin1(kConnectionName));
        // Set before open() is tried, because the name is already added to Qt and close() does
        // nothing while this is false.
        open_ = true;
        if (!database.open()) {
            failure = database.lastError().text();
        } else if (mode == OpenMode::Existing) {
            // Skipped for CreateIfMissing, where the tables may still have to be created.
            failure = localSchemaProblem(database);
        }
    }
    if (failure) {
        close();
        throw cannotOpen(url, *failure);
    }
    velmora::SetDtmDBGeral({QString::fromLatin1(kConnectionName)});
}

QSqlDatabase TdtmDBGeral::Database() const {
    // The false keeps the lookup from opening a closed connection as a side effect.
    return QSqlDatabase::database(kConnectionName, false);
}

QString TdtmDBGeral::BranchName(const QString& branchCode) const {
    QSqlQuery query(Database());
    query.prepare(QStringLiteral("SELECT NMFILIAL FROM FILIAL WHERE CDFILIAL = :CDFILIAL"));
    query.bindValue(QStringLiteral(":CDFILIAL"), branchCode);
    if (!query.exec()) {
        throw Error(QStringLiteral("Não foi possível ler o nome da filial %1: %2")
                        .arg(branchCode, query.lastError().text()));
    }
    // A branch whose name is NULL gives an empty string too, just like a missing branch.
    return query.next() ? query.value(0).toString() : QString();
}

void TdtmDBGeral::close() {
    if (!open_) {
        return;
    }
    open_ = false;
    // Withdrawn first, so velmora does not go on naming a connection that is being removed.
    velmora::SetDtmDBGeral({});
    // Every handle on the connection must be gone before Qt may remove it.
    QSqlDatabase::database(kConnectionName, false).close();
    QSqlDatabase::removeDatabase(kConnectionName);
}

} // namespace host
