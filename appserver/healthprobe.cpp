#include "healthprobe.h"

#include "boundquery.h"
#include "calllog.h"
#include "storageerror.h"

#include <QSqlQuery>

namespace appserver {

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
        runPlain(db_, QStringLiteral("verificar o banco de dados"),
                 QStringLiteral("SELECT 1 FROM FILIAL WHERE 1 = 0"));
        refuseReadOnly();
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
        drop();
        return false;
    }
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
    // The handle is released first, since removeDatabase expects no copy in use.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

} // namespace appserver
