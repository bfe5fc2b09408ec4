// Who may touch which branch. A server with a desk list admits a desk by its own token or
// client certificate (of the authority it trusts, within its dates) and lets each call name
// only the desk's branches: a call naming another is refused with EAccessDenied before
// anything is read or changed, and the desk goes on working. The shared token still grants every
// branch; no credential and a wrong one are refused at the hello, and an address that keeps failing
// is refused for a while without slowing another address's desk. The audit trail names the desk its
// credential proved, whatever its hello declares.
#include "access/accesstoken.h"
#include "access/deskaccess.h"
#include "backends.h"
#include "flightdeletion.h"
#include "methodanswer.h"
#include "metricsscrape.h"
#include "modules/moduleregistry.h"
#include "network/sessionprotocol.h"
#include "storage/boundquery.h"
#include "testcertificates.h"
#include "wireclient.h"

#include "contract/canprogserv.h"
#include "contract/localcache.h"
#include "portuguese/operatorerror.h"
#include "wire/wire_error.h"

#include <QFile>
#include <QSqlQuery>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <map>
#include <memory>

namespace {

const QString rdm = QString::fromLatin1(contract::ModuleName);
const QString cache = QString::fromLatin1(contract::localcache::ModuleName);
const QString gruToken = QStringLiteral("estacao-gru-5d0c1f7e92ab");
const QString allToken = QStringLiteral("supervisao-8e41b2a6c3d9");
const QString sharedToken = QStringLiteral("compartilhado-3a9f0e6d21");
const QString gruDesk = QStringLiteral("balcao-gru");

QString deskLine(const QString& name, const QString& branches, const QString& token) {
    const QString credential =
        token.isEmpty() ? QStringLiteral("-")
                        : QStringLiteral("sha256:") +
                              QString::fromLatin1(appserver::access::tokenDigest(token).toHex());
    return name + QLatin1Char(' ') + branches + QLatin1Char(' ') + credential + QLatin1Char('\n');
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QString& content) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content.toUtf8()) < 0) {
        qFatal("%s not written", qPrintable(path));
    }
    return path;
}

const QString desksText = QStringLiteral("# nome filiais credencial\n") +
                          deskLine(gruDesk, QStringLiteral("GRU"), gruToken) +
                          deskLine(QStringLiteral("supervisao"), QStringLiteral("*"), allToken) +
                          deskLine(TestCertificates::deskName(), QStringLiteral("GRU"), {});

wire::Hello helloWith(const QString& token, const QString& module = rdm) {
    return wire::Hello{module, QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss"), token};
}

const QDateTime gigTakeOff(QDate(2025, 3, 10), QTime(10, 0));
const QList<wire::Variant> gigFlight{"GIG", "0101", "0000000005", "1111", "01", gigTakeOff};
const QList<wire::Variant> gruFlight{"GRU",  "0101", "0000000001",
                                     "1234", "01",   QDateTime(QDate(2025, 3, 10), QTime(14, 35))};

// A call of the table: what it sends, the branch it names beyond GRU (empty: none), whether
// it changes the database when it runs, and whether it is answered with a refusal (status
// 1) rather than data when it runs.
struct TableCall {
    const char* name;
    QString module;
    QString method;
    QList<wire::Variant> args;
    QList<int> byRef;
    QString otherBranch;
    bool writes;
    bool refusal;
};

const QList<TableCall>& tableCalls() {
    static const QList<TableCall> calls{
        {"GetProgServico GRU",
         rdm,
         "GetProgServico",
         {"GRU", "ATL", "", "T"},
         {},
         {},
         false,
         false},
        {"GetProgServico GIG",
         rdm,
         "GetProgServico",
         {"GIG", "ATL", "", "T"},
         {},
         "GIG",
         false,
         false},
        {"GetVooProgServ GIG",
         rdm,
         "GetVooProgServ",
         {"GIG", "", "0000000005"},
         {1},
         "GIG",
         false,
         false},
        {"GetSiglaComp GIG",
         rdm,
         "GetSiglaComp",
         {"GIG", "0101", "0000000005", "1111", "01", "10/03/2025 10:00:00"},
         {},
         "GIG",
         false,
         false},
        {"SetVooProgServ GRU",
         rdm,
         "SetVooProgServ",
         {"GRU", "0101", "0000000001"},
         {},
         {},
         true,
         false},
        {"SetVooProgServ GIG",
         rdm,
         "SetVooProgServ",
         {"GIG", "0101", "0000000005"},
         {},
         "GIG",
         true,
         false},
        {"delta of GIG",
         rdm,
         "SetVooProgServ",
         {flightDeletionDelta({gigFlight})},
         {},
         "GIG",
         true,
         false},
        {"delta of GRU and GIG",
         rdm,
         "SetVooProgServ",
         {flightDeletionDelta({gruFlight, gigFlight})},
         {},
         "GIG",
         true,
         false},
        {"GetVooProgServ()", rdm, "GetVooProgServ", {}, {}, {}, false, true},
        {"GetTabelaLocal", cache, "GetTabelaLocal", {"FILIAL"}, {}, {}, false, false},
    };
    return calls;
}

// A credential of the table: the token sent or the desk certificate shown over TLS
// ("trusted", "other", "expired"; TLS without one when tls is set), the desk it proves when
// that desk is confined to GRU, and for the refused ones what the refusal says.
struct TableCredential {
    const char* name;
    QString token;
    QString certificate;
    bool tls;
    QString gruDeskName;
    QString helloRefusal;
};

const QList<TableCredential>& tableCredentials() {
    const QString refusedCertificate = QStringLiteral("certificado da estação não foi aceito");
    static const QList<TableCredential> credentials{
        {"desk of GRU", gruToken, {}, false, gruDesk, {}},
        {"desk of every branch", allToken, {}, false, {}, {}},
        {"shared token", sharedToken, {}, false, {}, {}},
        {"no credential", {}, {}, false, {}, QStringLiteral("a estação não enviou nenhum")},
        {"wrong token", gruToken + "x", {}, false, {}, QStringLiteral("não confere")},
        {"certificate of the trusted authority",
         {},
         "trusted",
         true,
         TestCertificates::deskName(),
         {}},
        {"certificate of another authority", {}, "other", true, {}, refusedCertificate},
        {"expired certificate", {}, "expired", true, {}, refusedCertificate},
        {"TLS, no certificate nor token",
         {},
         {},
         true,
         {},
         QStringLiteral("a estação não enviou nenhum")},
    };
    return credentials;
}

std::optional<wire::Message> callOf(WireClient& desk, const TableCall& call) {
    return desk.call(call.method, call.args, call.byRef);
}

QString branchRefusal(const QString& desk, const QString& branch) {
    return QStringLiteral("Acesso negado: a estação %1 não tem acesso à filial %2.")
        .arg(desk, branch);
}

// The error answering a call: its class and message; empty for anything else.
std::pair<QString, QString> callError(const std::optional<wire::Message>& answer, qint64 id) {
    const auto* error = answer ? std::get_if<wire::CallError>(&*answer) : nullptr;
    if (!error || error->id != std::optional<qint64>(id)) {
        return {};
    }
    return {error->errorClass, error->message};
}

QString helloRefusalOf(const std::optional<wire::Message>& answer) {
    const auto* error = answer ? std::get_if<wire::CallError>(&*answer) : nullptr;
    return error && !error->id && error->errorClass == QLatin1String(wire::ErrorClass::AccessDenied)
               ? error->message
               : QString();
}

// Frames in, frames out, through the server's own connection protocol.
std::optional<wire::Message> exchange(appserver::network::SessionProtocol& protocol,
                                      const wire::Message& message) {
    protocol.received(wire::EncodeMessageFrame(message));
    QByteArray out;
    protocol.answerNext(out);
    wire::FrameReader reader;
    reader.feed(out);
    const std::optional<QByteArray> payload = reader.next();
    return payload ? std::optional(wire::DecodeMessage(*payload)) : std::nullopt;
}

} // namespace

class tst_appserver_access : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    const QString desksFile_ = writeFile(dir_, QStringLiteral("estacoes"), desksText);
    const QString tokenFile_ = writeFile(dir_, QStringLiteral("token"), sharedToken);
    Backends backends_{QStringLiteral("access"),
                       QStringList{"--desks-file", desksFile_, "--token-file", tokenFile_,
                                   "--metrics-listen", "127.0.0.1:0"}};
    Backends::Backend* backend_ = nullptr;
    TestCertificates certificates_;
    int nextPeer_ = 2;

    // Per backend, a server on its database that speaks TLS and takes desk certificates of
    // the test authority; started on first use.
    std::map<QString, std::unique_ptr<ServerProcess>> tlsServers_;

    QSqlDatabase& db() { return backend_->database->db(); }
    ServerProcess* tlsServer() {
        QFETCH_GLOBAL(QString, backend);
        std::unique_ptr<ServerProcess>& server = tlsServers_[backend];
        if (!server) {
            auto started = std::make_unique<ServerProcess>();
            if (!started->start(backend_->database->urlText(),
                                {"--desks-file", desksFile_, "--tls-cert",
                                 certificates_.serverCertificate(), "--tls-key",
                                 certificates_.serverKey(), "--tls-client-ca",
                                 certificates_.authority()})) {
                qWarning("%s", qPrintable(started->failure()));
                return nullptr;
            }
            server = std::move(started);
        }
        return server.get();
    }
    // Each connection that may fail comes from an address of its own, so the failures of
    // one case never throttle another's.
    QHostAddress freshPeer() {
        const int n = nextPeer_++;
        return QHostAddress(QStringLiteral("127.0.%1.%2").arg(n / 250).arg(n % 250 + 2));
    }

private Q_SLOTS:
    void initTestCase_data() { Backends::addRows(); }
    void initTestCase() {
        QVERIFY2(certificates_.make() || !QSslSocket::supportsSsl(),
                 qPrintable(certificates_.failure()));
    }
    void init() { MAC_USE_BACKEND(backends_, backend_); }
    void cleanupTestCase() {
        tlsServers_.clear();
        backends_.clear();
    }

    void eachCallStaysWithinTheDesksBranches_data() {
        QTest::addColumn<int>("credential");
        QTest::addColumn<int>("call");
        for (int c = 0; c < tableCredentials().size(); ++c) {
            for (int k = 0; k < tableCalls().size(); ++k) {
                QTest::addRow("%s, %s", tableCredentials()[c].name, tableCalls()[k].name) << c << k;
            }
        }
    }

    void eachCallStaysWithinTheDesksBranches() {
        QFETCH(int, credential);
        QFETCH(int, call);
        const TableCredential& who = tableCredentials()[credential];
        const TableCall& what = tableCalls()[call];
        if (who.tls && !QSslSocket::supportsSsl()) {
            QSKIP("Qt has no TLS backend here");
        }
        const QString before = backend_->database->snapshot();
        WireClient desk;
        if (who.tls) {
            ServerProcess* server = tlsServer();
            QVERIFY2(server, "the TLS server did not start");
            QVERIFY(desk.connectEncryptedTo(server->port(), certificates_.authority(),
                                            who.certificate.isEmpty()
                                                ? QString()
                                                : certificates_.deskCertificate(who.certificate),
                                            certificates_.deskKey(), freshPeer()));
        } else {
            QVERIFY(desk.connectTo(backend_->server->port(), freshPeer()));
        }
        const std::optional<wire::Message> welcome = desk.greet(helloWith(who.token, what.module));
        if (!who.helloRefusal.isEmpty()) {
            QVERIFY2(helloRefusalOf(welcome).contains(who.helloRefusal),
                     qPrintable(helloRefusalOf(welcome)));
            QVERIFY(desk.waitClosed());
            QCOMPARE(backend_->database->snapshot(), before);
            return;
        }
        QVERIFY(welcome && std::holds_alternative<wire::Welcome>(*welcome));
        const std::optional<wire::Message> answer = callOf(desk, what);
        if (!who.gruDeskName.isEmpty() && !what.otherBranch.isEmpty()) {
            QCOMPARE(callError(answer, 1),
                     std::make_pair(QStringLiteral("EAccessDenied"),
                                    branchRefusal(who.gruDeskName, what.otherBranch)));
            QCOMPARE(backend_->database->snapshot(), before);
            // The connection stays, and the desk's own branch is served on it.
            QVERIFY(answerOf(desk.call("GetProgServico", {"GRU", "ATL", "", "T"})).succeeded());
            return;
        }
        const MethodAnswer result = answerOf(answer);
        QVERIFY2(what.refusal ? result.refused() : result.succeeded(), qPrintable(result.message));
        QCOMPARE(backend_->database->snapshot() != before, what.writes);
    }

    // The desk list read again: a branch taken from a desk is refused from its next call on,
    // a repeat without arguments included; a removed desk is cut off on its open connection
    // and refused at a new hello; an unusable file leaves the list as it was. Through the
    // list's own reload and the server's connection protocol, in this process, on the
    // backend's database.
    void aRevokedDeskIsCutOffAfterReload() {
        QTemporaryDir dir;
        const QString file = writeFile(dir, QStringLiteral("estacoes"), desksText);
        auto desks = std::make_shared<appserver::access::DeskList>(file);
        appserver::network::SessionLimits limits;
        limits.access = std::make_shared<appserver::access::AccessPolicy>(
            appserver::access::Rotatable<QByteArray>(), desks);
        const auto url = std::get<appserver::storage::DatabaseUrl>(
            common::parseDatabaseUrl(backend_->database->urlText(), common::Readers::Anyone));
        const QString connection = QStringLiteral("revocation");
        {
            QSqlDatabase database = appserver::storage::openDatabase(url, connection);
            const appserver::modules::ModuleRegistry registry =
                appserver::modules::standardModules();
            const appserver::network::SessionEnvironment environment{&registry, database, limits,
                                                                     QStringLiteral("10.0.0.7")};
            const wire::CallRequest ownBranch{1, "GetProgServico", {"GRU", "ATL", "", "T"}, {}};
            appserver::network::SessionProtocol open(environment);
            QVERIFY(std::holds_alternative<wire::Welcome>(*exchange(open, helloWith(gruToken))));
            QVERIFY(answerOf(exchange(open, ownBranch)).succeeded());

            writeFile(dir, QStringLiteral("estacoes"),
                      QStringLiteral("balcao-gru GRU sha256:zz\n"));
            QVERIFY_THROWS_EXCEPTION(portuguese::OperatorError, desks->reload());
            QVERIFY(answerOf(exchange(open, ownBranch)).succeeded());

            // A branch taken from the desk: a repeat of a call naming it is refused too.
            const wire::CallRequest gigFlights{2, "GetVooProgServ", {"GIG", "", "0000000005"}, {1}};
            writeFile(dir, QStringLiteral("estacoes"), deskLine(gruDesk, "GRU,GIG", gruToken));
            QCOMPARE(desks->reload(), QStringLiteral("1 estação(ões)"));
            QVERIFY(answerOf(exchange(open, gigFlights)).succeeded());
            writeFile(dir, QStringLiteral("estacoes"), deskLine(gruDesk, "GRU", gruToken));
            QCOMPARE(desks->reload(), QStringLiteral("1 estação(ões)"));
            QCOMPARE(
                callError(exchange(open, wire::CallRequest{3, "GetVooProgServ", {}, {}}), 3),
                std::make_pair(QStringLiteral("EAccessDenied"), branchRefusal(gruDesk, "GIG")));
            QVERIFY(answerOf(exchange(open, ownBranch)).succeeded());

            writeFile(dir, QStringLiteral("estacoes"),
                      deskLine(QStringLiteral("supervisao"), QStringLiteral("*"), allToken));
            QCOMPARE(desks->reload(), QStringLiteral("1 estação(ões)"));
            QVERIFY(helloRefusalOf(exchange(open, ownBranch)).contains(QLatin1String("revogada")));
            QVERIFY(open.closing());
            appserver::network::SessionProtocol again(environment);
            QVERIFY(helloRefusalOf(exchange(again, helloWith(gruToken))).contains("não confere"));
            appserver::network::SessionProtocol other(environment);
            QVERIFY(std::holds_alternative<wire::Welcome>(*exchange(other, helloWith(allToken))));
            QVERIFY(answerOf(exchange(other, ownBranch)).succeeded());
        }
        QSqlDatabase::removeDatabase(connection);
    }

    // The same through the real server and SIGHUP, its one reload place: a desk removed from
    // the list is refused at its next call and at a new hello, another desk goes on; a list
    // that no longer reads keeps the one in force.
    void aRevokedDeskIsRefusedAfterSighup() {
        QTemporaryDir dir;
        const QString file = writeFile(dir, QStringLiteral("estacoes"), desksText);
        ServerProcess server;
        QVERIFY2(server.start(backend_->database->urlText(), {"--desks-file", file}),
                 qPrintable(server.failure()));
        const QList<wire::Variant> ownBranch{"GRU", "ATL", "", "T"};
        WireClient revoked;
        QVERIFY(revoked.connectTo(server.port(), freshPeer()));
        QVERIFY(std::holds_alternative<wire::Welcome>(*revoked.greet(helloWith(gruToken))));
        WireClient kept;
        QVERIFY(kept.connectTo(server.port(), freshPeer()));
        QVERIFY(std::holds_alternative<wire::Welcome>(*kept.greet(helloWith(allToken))));

        writeFile(dir, QStringLiteral("estacoes"), QStringLiteral("balcao-gru GRU sha256:zz\n"));
        QVERIFY(::kill(server.pid(), SIGHUP) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            server.log().contains(QStringLiteral("mantido o anterior: lista de estações")), 30000);
        QVERIFY(answerOf(revoked.call("GetProgServico", ownBranch)).succeeded());

        writeFile(dir, QStringLiteral("estacoes"),
                  deskLine(QStringLiteral("supervisao"), QStringLiteral("*"), allToken));
        QVERIFY(::kill(server.pid(), SIGHUP) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            server.log().contains(QStringLiteral("recarregado: lista de estações")), 30000);
        const QString before = backend_->database->snapshot();
        revoked.sendCall("SetVooProgServ", {"GRU", "0101", "0000000001"});
        QVERIFY(helloRefusalOf(revoked.receive()).contains(QLatin1String("revogada")));
        QCOMPARE(backend_->database->snapshot(), before);
        WireClient again;
        QVERIFY(again.connectTo(server.port(), freshPeer()));
        QVERIFY(helloRefusalOf(again.greet(helloWith(gruToken))).contains("não confere"));
        QVERIFY(answerOf(kept.call("SetVooProgServ", {"GRU", "0101", "0000000001"})).succeeded());
    }

    // The record names the desk the token proved; what the hello declared stands beside it.
    void theAuditNamesTheProvenDesk() {
        WireClient desk;
        QVERIFY(desk.connectTo(backend_->server->port(), freshPeer()));
        wire::Hello hello = helloWith(gruToken);
        hello.deskHost = QStringLiteral("supervisao");
        hello.deskUser = QStringLiteral("maria");
        hello.deskBranch = QStringLiteral("GIG");
        const std::optional<wire::Message> welcome = desk.greet(hello);
        QVERIFY(welcome && std::holds_alternative<wire::Welcome>(*welcome));
        QVERIFY(answerOf(desk.call("SetVooProgServ", {"GRU", "0101", "0000000001"})).succeeded());
        const QString select = QStringLiteral(
            "SELECT NMCREDENCIAL, NMESTACAO, NMUSUARIO, CDFILIALESTACAO FROM AUDITPROGSERV");
        QSqlQuery rows = appserver::storage::runBound(db(), select, select, {});
        QVERIFY(rows.next());
        QCOMPARE(QStringList({rows.value(0).toString(), rows.value(1).toString(),
                              rows.value(2).toString(), rows.value(3).toString()}),
                 QStringList({gruDesk, "supervisao", "maria", "GIG"}));
        QVERIFY(!rows.next());
        QVERIFY(backend_->server->log().contains(
            QStringLiteral("\"cancelamento\" programação \"GRU\" \"0000000001\" credencial "
                           "\"balcao-gru\" estação \"supervisao\"")));
    }

    // Five wrong tokens from one address and it is refused even with a right one, while a
    // desk at another address is welcomed and served between its attempts; each failure
    // is logged with the address and never with the token, and counted by its cause.
    void aThrottledAddressDoesNotSlowAnotherDesk() {
        const quint16 port = backend_->server->port();
        const QHostAddress guesser = freshPeer();
        const QString guess = QStringLiteral("adivinhacao-%1");
        WireClient good;
        QVERIFY(good.connectTo(port, freshPeer()));
        QVERIFY(std::holds_alternative<wire::Welcome>(*good.greet(helloWith(gruToken))));
        for (int attempt = 0; attempt < 12; ++attempt) {
            WireClient bad;
            QVERIFY(bad.connectTo(port, guesser));
            const QString refusal = helloRefusalOf(bad.greet(helloWith(guess.arg(attempt))));
            QVERIFY2(refusal.contains(attempt < 5 ? "não confere" : "muitas tentativas"),
                     qPrintable(refusal));
            QVERIFY(answerOf(good.call("GetProgServico", {"GRU", "ATL", "", "T"})).succeeded());
        }
        WireClient right;
        QVERIFY(right.connectTo(port, guesser));
        QVERIFY(helloRefusalOf(right.greet(helloWith(gruToken))).contains("muitas tentativas"));
        WireClient newcomer;
        QVERIFY(newcomer.connectTo(port, freshPeer()));
        QVERIFY(std::holds_alternative<wire::Welcome>(*newcomer.greet(helloWith(gruToken))));
        QCOMPARE(errorClassOf(newcomer.call("GetProgServico", {"GIG", "ATL", "", "T"})),
                 QStringLiteral("EAccessDenied"));

        const QString log = backend_->server->log();
        QVERIFY(log.contains(
            QStringLiteral("recusa \"token_invalido\" endereço \"%1\"").arg(guesser.toString())));
        QVERIFY(log.contains(QStringLiteral("recusa \"endereco_bloqueado\" endereço \"%1\"")
                                 .arg(guesser.toString())));
        QVERIFY(!log.contains(QLatin1String("adivinhacao")));
        const QByteArray metrics = httpGet(metricsPortOf(*backend_->server), "/metrics").body;
        QVERIFY(
            seriesValue(metrics, "mac_appserver_access_refusals_total{cause=\"token_invalido\"}")
                .value_or(0) >= 5);
        QVERIFY(seriesValue(metrics,
                            "mac_appserver_access_refusals_total{cause=\"endereco_bloqueado\"}")
                    .value_or(0) >= 8);
        QVERIFY(seriesValue(metrics,
                            "mac_appserver_access_refusals_total{cause=\"filial_nao_permitida\"}")
                    .value_or(0) >= 1);
    }
};

QTEST_GUILESS_MAIN(tst_appserver_access)
#include "tst_appserver_access.moc"
