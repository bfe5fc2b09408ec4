// The cache refresh against a scripted server that fails on the last of the three tables in
// each way a server can (refusal, error answer, cut connection, an answer of the wrong
// shape): the refresh raises and the local tables stay exactly as they were. And the
// refresh asks the cache module for each table and closes its connection afterwards; a
// desk's database takes whatever a packet may carry, whichever command made it.
#include "localdesk.h"

#include "scriptedserver.h"

#include "contract/localcache.h"
#include "wire/datapacket.h"
#include "wire/wire_error.h"

#include <QTest>

#include <memory>

using support::RecordedCall;
using support::Reply;
using support::ScriptedServer;

namespace {

// A null QString stands for a null cell.
wire::DataPacket packet(const QStringList& fields, const QList<QStringList>& rows) {
    wire::DataPacket p;
    for (const QString& field : fields) {
        p.fields.append({field, wire::FieldType::String, 50});
    }
    for (const QStringList& cells : rows) {
        wire::PacketRow row;
        for (const QString& cell : cells) {
            row.values.append(cell.isNull() ? wire::Variant() : wire::Variant(cell));
        }
        p.rows.append(row);
    }
    return p;
}

const wire::DataPacket branches = packet({"CDFILIAL", "NMFILIAL"}, {{"REC", "Recife"}});
const wire::DataPacket companies = packet({"CDCIA", "SGCIA", "NMCIA"}, {{"0202", "NOV", "Nova"}});
const wire::DataPacket links = packet({"CDCIA", "CDFILIAL"}, {{"0202", "REC"}});

} // namespace

// Qt Test keeps column values in QVariants, so both types must be declared as metatypes before
// addColumn and QFETCH can use them. The macro has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(support::Reply)
Q_DECLARE_METATYPE(LocalDesk::MadeBy)

class tst_host_localcachefailures : public QObject {
    Q_OBJECT

    void serve(const Reply& linksReply, const wire::DataPacket& branchRows = branches,
               const wire::DataPacket& companyRows = companies) {
        server_->on("GetTabelaLocal", [=](const RecordedCall& call) {
            const QString table = call.args.value(0).toString();
            if (table == "FILIAL") {
                return Reply::Ok(branchRows);
            }
            if (table == "COMPANHIA") {
                return Reply::Ok(companyRows);
            }
            return table == "CIAFILI" ? linksReply : Reply::Refusal("Tabela desconhecida.");
        });
    }

private Q_SLOTS:
    void init() {
        server_ =
            std::make_unique<ScriptedServer>(QString::fromLatin1(contract::localcache::ModuleName));
        desk_ = std::make_unique<LocalDesk>();
        QVERIFY(desk_->ready());
        desk_->useServer(quint16(server_->port()));
    }
    void cleanup() {
        desk_.reset();
        server_.reset();
    }

    void asksEachTableAndCloses() {
        serve(Reply::Ok(links));
        QCOMPARE(refreshFailure(), QString());
        // The snapshot lists branches, companies and links in that order: cells joined by |, a
        // line for a row, and -- closing a table.
        QCOMPARE(cachedTablesSnapshot(desk_->db()),
                 QStringLiteral("REC|Recife\n--\n0202|NOV|Nova\n--\n0202|REC\n--"));
        // One hello for three calls: the refresh fetches the tables over a single connection.
        QCOMPARE(server_->hellos().size(), 1);
        QStringList asked;
        for (const RecordedCall& call : server_->callsTo("GetTabelaLocal")) {
            asked.append(call.args.value(0).toString());
        }
        QCOMPARE(asked, (QStringList{"FILIAL", "COMPANHIA", "CIAFILI"}));
        // The server notices the close only when its events are processed, which may be after the
        // refresh has returned, so the check is retried instead of made once.
        QTRY_COMPARE(server_->openConnections(), 0);
    }

    void failureLeavesLocalTables_data() {
        QTest::addColumn<Reply>("linksReply");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refusal") << Reply::Refusal("Tabela em manutenção.")
                                 << "Tabela em manutenção.";
        QTest::newRow("error answer")
            << Reply::Failure(wire::ErrorClass::Database, "O banco do servidor falhou.")
            << "O banco do servidor falhou.";
        QTest::newRow("connection cut") << Reply::Drop() << "interrompida";
        QTest::newRow("no packet") << Reply::Ok() << "pacote de dados";
        QTest::newRow("packet without a field")
            << Reply::Ok(packet({"CDCIA"}, {{"0202"}})) << "sem o campo CDFILIAL";
    }
    void failureLeavesLocalTables() {
        QFETCH(Reply, linksReply);
        QFETCH(QString, reason);
        serve(linksReply);
        const QString before = cachedTablesSnapshot(desk_->db());

        const QString failure = refreshFailure();
        QVERIFY2(failure.startsWith("Não foi possível atualizar o cache local: "),
                 qPrintable(failure));
        QVERIFY2(failure.contains(reason), qPrintable(failure));
        QCOMPARE(server_->callsTo("GetTabelaLocal").size(), 3);
        QCOMPARE(cachedTablesSnapshot(desk_->db()), before);
        QTRY_COMPARE(server_->openConnections(), 0);
    }

    // A name may travel as null; the desk keeps the row rather than the stale cache.
    void eitherDatabaseTakesNullNames_data() {
        QTest::addColumn<LocalDesk::MadeBy>("madeBy");
        QTest::newRow("mac-host --init-local-db") << LocalDesk::MadeBy::InitLocalDb;
        QTest::newRow("mac-appserver --export-local") << LocalDesk::MadeBy::ExportLocal;
    }
    void eitherDatabaseTakesNullNames() {
        QFETCH(LocalDesk::MadeBy, madeBy);
        // init has already made a desk of the default kind. Resetting it first matters because
        // make_unique would otherwise build the second desk while the first still exists.
        desk_.reset();
        desk_ = std::make_unique<LocalDesk>(madeBy);
        QVERIFY(desk_->ready());
        // The port given in init went to the desk just dropped, so the new one must be told again.
        desk_->useServer(quint16(server_->port()));
        serve(Reply::Ok(links), packet({"CDFILIAL", "NMFILIAL"}, {{"REC", QString()}}),
              packet({"CDCIA", "SGCIA", "NMCIA"}, {{"0202", QString(), QString()}}));

        QCOMPARE(refreshFailure(), QString());
        // Null names show as <null>, and the codes and the link arrive as usual.
        QCOMPARE(cachedTablesSnapshot(desk_->db()),
                 QStringLiteral("REC|<null>\n--\n0202|<null>|<null>\n--\n0202|REC\n--"));
    }

private:
    std::unique_ptr<ScriptedServer> server_;
    std::unique_ptr<LocalDesk> desk_;
};

QTEST_GUILESS_MAIN(tst_host_localcachefailures)
#include "tst_localcachefailures.moc"
