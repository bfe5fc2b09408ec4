/*
 * Builds a desk's local database holding outdated rows, and gives tests the means to refresh it
 * and compare its tables before and after. The constructor opens the database, creates the tables,
 * inserts the rows and registers the refresher, in that order; useServer() must then point the
 * desk at a server before a refresh that needs one.
 */
#include "localdesk.h"

#include "host/error.h"
#include "host/localschema.h"

#include "administration/localexport.h"
#include "storage/schema.h"

#include "velmora/environment.h"
#include "velmora/localcache.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>

namespace {

// GRU and 0101 carry old names, while XXX, 0999 and the link between them are there to be deleted,
// so a refresh has to update as well as remove.
const char* const staleRows[] = {
    "INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('GRU', 'Nome antigo')",
    "INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('XXX', 'Filial extinta')",
    "INSERT INTO COMPANHIA (CDCIA, SGCIA, NMCIA) VALUES ('0101', 'ATL', 'Nome antigo')",
    "INSERT INTO COMPANHIA (CDCIA, SGCIA, NMCIA) VALUES ('0999', 'VLH', 'Companhia extinta')",
    "INSERT INTO CIAFILI (CDCIA, CDFILIAL) VALUES ('0999', 'XXX')",
};

// The ORDER BY makes snapshots independent of the order in which rows were inserted.
const char* const snapshotQueries[] = {
    "SELECT CDFILIAL, NMFILIAL FROM FILIAL ORDER BY CDFILIAL",
    "SELECT CDCIA, SGCIA, NMCIA FROM COMPANHIA ORDER BY CDCIA",
    "SELECT CDCIA, CDFILIAL FROM CIAFILI ORDER BY CDCIA, CDFILIAL",
};

// What mac-appserver --export-local does, from a server database without rows.
void exportFromEmptyServer(QSqlDatabase local) {
    // The block destroys the QSqlDatabase handle before removeDatabase(), which Qt requires:
    // removing a connection still in use leaves it broken.
    const QString name = QStringLiteral("export-source");
    {
        QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        server.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(server.open());
        appserver::storage::createSchema(server);
        appserver::administration::exportLocal(server, local);
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// A failing QVERIFY only returns from the constructor, so ready_ is set last and stays false after
// such a failure.
LocalDesk::LocalDesk(MadeBy madeBy) {
    QVERIFY(dir_.isValid());
    module_.Open(QStringLiteral("sqlite:") + dir_.filePath(QStringLiteral("local.db")),
                 common::Readers::OwnerOnly, host::TdtmDBGeral::OpenMode::CreateIfMissing);
    if (madeBy == MadeBy::InitLocalDb) {
        host::createLocalSchema(module_.Database());
    } else {
        exportFromEmptyServer(module_.Database());
    }
    QSqlQuery query(module_.Database());
    for (const char* statement : staleRows) {
        QVERIFY2(query.exec(QString::fromLatin1(statement)), qPrintable(query.lastError().text()));
    }
    registration_.emplace(module_);
    ready_ = true;
}

void LocalDesk::useServer(quint16 port) const {
    velmora::SetEnvironment({QStringLiteral("GRU"), {}, QStringLiteral("127.0.0.1"), port});
}

QString cachedTablesSnapshot(QSqlDatabase db) {
    QStringList lines;
    QSqlQuery query(db);
    for (const char* statement : snapshotQueries) {
        if (!query.exec(QString::fromLatin1(statement))) {
            return QStringLiteral("falhou: ") + query.lastError().text();
        }
        while (query.next()) {
            QStringList cells;
            for (int c = 0; c < query.record().count(); ++c) {
                // Null is written differently from an empty string, so a refresh that confuses
                // them changes the snapshot.
                cells.append(query.value(c).isNull() ? QStringLiteral("<null>")
                                                     : query.value(c).toString());
            }
            lines.append(cells.join(QLatin1Char('|')));
        }
        // Closes each table's rows, even when there are none.
        lines.append(QStringLiteral("--"));
    }
    return lines.join(QLatin1Char('\n'));
}

QString refreshFailure(const QString& name) {
    try {
        // Only host::Error becomes text; other exceptions reach the test.
        velmora::AtualizaLocalCache(wire::Variant::Array(0, {wire::Variant(name)}));
    } catch (const host::Error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
