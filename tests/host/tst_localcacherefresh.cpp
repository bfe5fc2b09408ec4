// The desk's local cache refresh against the real mac-appserver: AtualizaLocalCache
// replaces the stale local tables with the server's, the module MAC.rdmCacheLocal answers
// only for the three cached tables, and a refresh that fails (server gone, local write
// refused) leaves the local tables exactly as they were.
#include "localdesk.h"

#include "backends.h"
#include "methodanswer.h"
#include "wireclient.h"

#include "contract/localcache.h"
#include "wire/wire_error.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

const QString cacheModule = QString::fromLatin1(contract::localcache::ModuleName);

// "GIG|Galeão;GRU|Guarulhos": the packet's rows, cells joined.
QString rowsText(const MethodAnswer& answer) {
    QStringList rows;
    for (const wire::PacketRow& row : answer.rows()) {
        QStringList cells;
        for (const wire::Variant& cell : row.values) {
            cells.append(cell.toString());
        }
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows.join(QLatin1Char(';'));
}

QStringList fieldNames(const MethodAnswer& answer) {
    QStringList names;
    if (answer.payload.type() == wire::Variant::Type::Packet) {
        for (const wire::FieldDesc& field : answer.payload.toPacket().fields) {
            names.append(field.name);
        }
    }
    return names;
}

} // namespace

class tst_host_localcacherefresh : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { Backends::addRows(); }
    void init() {
        // This has to come first: backend_ is null until then, and the port is read from it below.
        MAC_USE_BACKEND(backends_, backend_);
        desk_ = std::make_unique<LocalDesk>();
        QVERIFY(desk_->ready());
        desk_->useServer(backend_->server->port());
    }
    void cleanup() { desk_.reset(); }
    // The backends outlive the single tests and are let go once, after the last one.
    void cleanupTestCase() { backends_.clear(); }

    void refreshCopiesServerTables_data() {
        QTest::addColumn<QString>("name");
        // The null name stands for no particular cache. Both rows must give the same result, as
        // the host's only difference here is how the refresh is asked for.
        QTest::newRow("every cache") << QString();
        QTest::newRow("by its name") << QString::fromLatin1(host::kLocalTablesCache);
    }
    void refreshCopiesServerTables() {
        QFETCH(QString, name);
        QSqlDatabase& server = backend_->database->db();
        // The two databases must differ at the start, or the equality after the refresh would
        // prove nothing.
        QVERIFY(cachedTablesSnapshot(desk_->db()) != cachedTablesSnapshot(server));

        QCOMPARE(refreshFailure(name), QString());
        QCOMPARE(cachedTablesSnapshot(desk_->db()), cachedTablesSnapshot(server));

        // A second refresh reads the server anew.
        QSqlQuery change(server);
        // The changes cover an added branch, an added link and an altered company. REC is inserted
        // again for the second data row, and other tests count two branches, so this relies on a
        // backend being handed out with its starting rows.
        QVERIFY(change.exec("INSERT INTO FILIAL VALUES ('REC', 'Recife')"));
        QVERIFY(change.exec("INSERT INTO CIAFILI VALUES ('0102', 'REC')"));
        QVERIFY(change.exec("UPDATE COMPANHIA SET NMCIA = 'Cruzeiro' WHERE CDCIA = '0102'"));
        QCOMPARE(refreshFailure(name), QString());
        QCOMPARE(cachedTablesSnapshot(desk_->db()), cachedTablesSnapshot(server));
    }

    void moduleSendsTable_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("rows");
        // Fields and rows are compared as ordered texts, so the order is part of what the module
        // promises: rows ascend by code, and links by company and then branch, as in 0101|GIG,
        // 0101|GRU, 0102|GRU.
        QTest::newRow("FILIAL") << "FILIAL" << QStringList{"CDFILIAL", "NMFILIAL"}
                                << QStringLiteral("GIG|Galeão;GRU|Guarulhos");
        QTest::newRow("COMPANHIA")
            << "COMPANHIA" << QStringList{"CDCIA", "SGCIA", "NMCIA"}
            << QStringLiteral("0101|ATL|Atlântica Linhas Aéreas;0102|CRZ|Cruzeiro do Sul");
        QTest::newRow("CIAFILI") << "CIAFILI" << QStringList{"CDCIA", "CDFILIAL"}
                                 << QStringLiteral("0101|GIG;0101|GRU;0102|GRU");
    }
    void moduleSendsTable() {
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        QFETCH(QString, rows);
        WireClient client;
        QVERIFY(client.connectTo(backend_->server->port()));
        // The hello names the module that will answer, so it must precede the call.
        QVERIFY(client.hello({}, {}, cacheModule));
        const MethodAnswer answer = answerOf(client.call("GetTabelaLocal", {table}));
        QVERIFY(answer.succeeded());
        QCOMPARE(fieldNames(answer), fields);
        QCOMPARE(rowsText(answer), rows);
    }

    void moduleRefusesOtherNames_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("another server table") << "PROGSERV";
        // Table names are matched with their case: FILIAL is served and filial is not.
        QTest::newRow("lower case") << "filial";
        QTest::newRow("statement in the name") << "FILIAL; DELETE FROM FILIAL";
        QTest::newRow("empty") << "";
    }
    void moduleRefusesOtherNames() {
        QFETCH(QString, table);
        WireClient client;
        QVERIFY(client.connectTo(backend_->server->port()));
        QVERIFY(client.hello({}, {}, cacheModule));
        const MethodAnswer answer = answerOf(client.call("GetTabelaLocal", {table}));
        QVERIFY(answer.refused());
        // A refusal carries no payload, so a client cannot take it for an empty table.
        QVERIFY(answer.payload.isNull());
        // GIG and GRU are still there, which shows that the DELETE inside the name was not run.
        QCOMPARE(backend_->database->count("FILIAL"), 2);
    }

    void moduleRejectsCall_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QList<wire::Variant>>("args");
        QTest::addColumn<QList<int>>("byRef");
        QTest::addColumn<QString>("errorClass");
        const QList<wire::Variant> filial{wire::Variant("FILIAL")};
        QTest::newRow("unknown method")
            << "GetTabela" << filial << QList<int>{} << QString(wire::ErrorClass::UnknownMethod);
        QTest::newRow("method of another module") << "GetProgServico" << filial << QList<int>{}
                                                  << QString(wire::ErrorClass::UnknownMethod);
        QTest::newRow("no argument") << "GetTabelaLocal" << QList<wire::Variant>{} << QList<int>{}
                                     << QString(wire::ErrorClass::ArgumentCount);
        QTest::newRow("two arguments")
            << "GetTabelaLocal" << QList<wire::Variant>{wire::Variant("FILIAL"), wire::Variant("x")}
            << QList<int>{} << QString(wire::ErrorClass::ArgumentCount);
        QTest::newRow("not a string") << "GetTabelaLocal" << QList<wire::Variant>{wire::Variant(1)}
                                      << QList<int>{} << QString(wire::ErrorClass::ArgumentType);
        QTest::newRow("by reference") << "GetTabelaLocal" << filial << QList<int>{0}
                                      << QString(wire::ErrorClass::ArgumentType);
    }
    void moduleRejectsCall() {
        QFETCH(QString, method);
        QFETCH(QList<wire::Variant>, args);
        QFETCH(QList<int>, byRef);
        QFETCH(QString, errorClass);
        WireClient client;
        QVERIFY(client.connectTo(backend_->server->port()));
        QVERIFY(client.hello({}, {}, cacheModule));
        QCOMPARE(errorClassOf(client.call(method, args, byRef)), errorClass);
        // The connection stays usable after an error answering a call.
        QVERIFY(answerOf(client.call("GetTabelaLocal", {wire::Variant("FILIAL")})).succeeded());
    }

    // A second server is started on the same database just to obtain a port that was really in
    // use. The desk is given that port, then the server is stopped, so the refresh finds nobody
    // there.
    void serverGoneLeavesLocalTables() {
        ServerProcess gone;
        QVERIFY2(gone.start(backend_->database->urlText()), qPrintable(gone.failure()));
        desk_->useServer(gone.port());
        // An exit code of 0 confirms an orderly end before the refresh is tried.
        QCOMPARE(gone.stop(), 0);

        const QString before = cachedTablesSnapshot(desk_->db());
        QVERIFY(refreshFailure().startsWith("Não foi possível atualizar o cache local: "));
        QCOMPARE(cachedTablesSnapshot(desk_->db()), before);
    }

    void localWriteFailureLeavesLocalTables() {
        // The links go in last, after branches and companies were already replaced.
        QSqlQuery trigger(desk_->db());
        // RAISE(ABORT) in SQLite undoes the failing statement alone and leaves earlier changes of
        // the transaction in place. The branches and companies already written therefore return to
        // their old rows only if the refresh rolls back the whole transaction.
        QVERIFY(trigger.exec("CREATE TRIGGER RECUSA_CIAFILI BEFORE INSERT ON CIAFILI "
                             "BEGIN SELECT RAISE(ABORT, 'vínculo recusado'); END"));

        const QString before = cachedTablesSnapshot(desk_->db());
        // The trigger's own text must reach the message, which also proves that the failure came
        // from the local insert and not from the server.
        QVERIFY(refreshFailure().contains("vínculo recusado"));
        QCOMPARE(cachedTablesSnapshot(desk_->db()), before);
    }

private:
    Backends backends_{QStringLiteral("localcache")};
    // Null until init has chosen the backend for the current data row.
    Backends::Backend* backend_ = nullptr;
    std::unique_ptr<LocalDesk> desk_;
};

QTEST_GUILESS_MAIN(tst_host_localcacherefresh)
#include "tst_localcacherefresh.moc"
