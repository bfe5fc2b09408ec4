#include "network/healthprobe.h"

#include "logging/calllog.h"
#include "modules/programmestore.h"
#include "storage/boundquery.h"
#include "storage/databasefile.h"
#include "storage/hotread.h"
#include "storage/storageerror.h"

#include <QSqlQuery>

namespace appserver::network::detail {

using logging::lcServer;
using modules::ProgrammeStore;
using storage::DatabaseUrl;
using storage::noteDatabaseChange;
using storage::openDatabase;
using storage::requireFileInPlace;
using storage::runBound;
using storage::runPlain;
using storage::sqliteHandle;
using storage::StorageError;

namespace {

// One statement for all of them, which finds no row and reads none.
QString readingEveryTable() {
    return QStringLiteral("SELECT 1 FROM %1 WHERE 1 = 0")
        .arg(ProgrammeStore::tables().join(QStringLiteral(", ")));
}

} // namespace

HealthProbe::HealthProbe(DatabaseUrl url, QString connectionName)
    : url_(std::move(url)), connectionName_(std::move(connectionName)) {}

HealthProbe::~HealthProbe() {
    drop();
}

bool HealthProbe::databaseAnswers() {
    try {
        if (!db_.isOpen()) {
            db_ = openDatabase(url_, connectionName_);
        }
        check();
        if (!std::exchange(answered_, true)) {
            qCInfo(lcServer) << "o banco de dados voltou a responder";
            noteDatabaseChange();
        }
        return true;
    } catch (const StorageError& failure) {
        if (std::exchange(answered_, false)) {
            qCWarning(lcServer).noquote() << "verificação de saúde:" << failure.what();
            noteDatabaseChange();
        }
        // A SQLite file does not go away and come back as a server does; the connection is
        // kept on the file the workers have open, so a file moved over its path fails every
        // probe, as it fails every write.
        if (!sqliteHandle(db_)) {
            drop();
        }
        return false;
    }
}

void HealthProbe::check() {
    static const QString tables = readingEveryTable();
    runPlain(db_, QStringLiteral("verificar as tabelas das chamadas"), tables);
    requireFileInPlace(db_);
    refuseReadOnly();
}

// A standby (or a promotion not yet done) answers reads but fails every change: the server
// is not healthy on it.
void HealthProbe::refuseReadOnly() {
    if (url_.kind != DatabaseUrl::Kind::Postgresql) {
        return;
    }
    QSqlQuery readOnly =
        runBound(db_, QStringLiteral("verificar se o banco aceita alterações"),
                 QStringLiteral("SELECT current_setting('transaction_read_only')"), {});
    if (readOnly.next() && readOnly.value(0).toString() != QLatin1String("off")) {
        throw StorageError(QStringLiteral("o banco de dados só aceita leituras (um servidor em "
                                          "espera, ou uma promoção em andamento)"),
                           StorageError::Cause::ReadOnly);
    }
}

// Also after a failed opening, which leaves the connection registered.
void HealthProbe::drop() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

} // namespace appserver::network::detail
