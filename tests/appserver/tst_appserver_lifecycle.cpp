// The server binary's life under the signals an administrator sends: SIGHUP reloads the
// token file with desks connected and the server goes on; SIGTERM lets the calls already
// on the wire finish and be answered, within a bound; a server that cannot listen fails
// before it opens its database; under the journal each log line carries its priority; the
// calls waiting for a busy worker show in its queue gauge, over TLS as over plain TCP.
#include "backends.h"
#include "contract/canprogserv.h"
#include "methodanswer.h"
#include "metricsscrape.h"
#include "testcertificates.h"
#include "wireclient.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

const QList<wire::Variant> cancellation{"GRU", "0101", "0000000001"};
const QList<wire::Variant> pendingList{"GRU", "ATL", "", "T"};

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) >= 0;
}

// Connects the desk and says hello with the token; whether it is welcomed.
bool greetedWith(WireClient& desk, quint16 port, const QString& token) {
    if (!desk.connectTo(port)) {
        return false;
    }
    wire::Hello hello{QString::fromLatin1(contract::ModuleName), QStringLiteral("dd/MM/yyyy"),
                      QStringLiteral("HH:mm:ss")};
    hello.token = token;
    const auto answer = desk.greet(hello);
    return answer && std::holds_alternative<wire::Welcome>(*answer);
}

// Whether a new desk presenting the token is welcomed.
bool welcomed(quint16 port, const QString& token) {
    WireClient desk;
    return greetedWith(desk, port, token);
}

// What JOURNAL_STREAM holds for a stream open on the file: "DEVICE:INODE".
QString streamOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return {};
    }
    return QStringLiteral("%1:%2").arg(status.st_dev).arg(status.st_ino);
}

} // namespace

class tst_appserver_lifecycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { Backends::addRows(); }
    void initTestCase() {
        auto certificates = std::make_unique<TestCertificates>();
        if (certificates->make()) {
            certificates_ = std::move(certificates);
        } else {
            certificatesMissing_ = certificates->failure();
        }
    }
    void init() { MAC_USE_BACKEND(backends_, backend_); }
    void cleanup() {
        if (locked_) {
            backend_->database->db().rollback();
            locked_ = false;
        }
    }
    void cleanupTestCase() { backends_.clear(); }

    void sighupReloadsTheTokenFileWithDesksConnected_data() {
        QTest::addColumn<QByteArray>("rotated"); // the file's content after the rotation
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("inForce"); // the token new desks must then present
        QTest::addColumn<QString>("logged");
        QTest::newRow("new token") << QByteArray("segundo\n") << false << "segundo"
                                   << "recarregado: token de acesso";
        QTest::newRow("empty file") << QByteArray() << false << "primeiro"
                                    << "mantido o anterior: token de acesso";
        QTest::newRow("file removed") << QByteArray() << true << "primeiro"
                                      << "mantido o anterior: token de acesso";
    }

    void sighupReloadsTheTokenFileWithDesksConnected() {
        QFETCH(QByteArray, rotated);
        QFETCH(bool, removed);
        QFETCH(QString, inForce);
        QFETCH(QString, logged);
        QTemporaryDir dir;
        const QString tokenFile = dir.filePath(QStringLiteral("token"));
        QVERIFY(writeFile(tokenFile, "primeiro\n"));
        ServerProcess server;
        QVERIFY2(server.start(backend_->database->urlText(), {"--token-file", tokenFile}),
                 qPrintable(server.failure()));
        WireClient connected;
        QVERIFY(greetedWith(connected, server.port(), QStringLiteral("primeiro")));

        QVERIFY(removed ? QFile::remove(tokenFile) : writeFile(tokenFile, rotated));
        QVERIFY(::kill(server.pid(), SIGHUP) == 0);
        QTRY_VERIFY2(server.log().contains(logged), qPrintable(server.log()));

        // The desk greeted before goes on as it was, on the same connection.
        QVERIFY(answerOf(connected.call("GetProgServico", pendingList)).succeeded());
        const QString other = inForce == QLatin1String("primeiro") ? "segundo" : "primeiro";
        QVERIFY(welcomed(server.port(), inForce));
        QVERIFY(!welcomed(server.port(), other));
        QVERIFY(!server.log().contains(QStringLiteral("primeiro")));
        QVERIFY(!server.log().contains(QStringLiteral("segundo")));
        QCOMPARE(server.stop(), 0);
    }

    void shutdownAnswersTheCallsOnTheWire_data() {
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain TCP") << false;
        QTest::newRow("TLS") << true;
    }

    // Desks whose calls wait behind one held by a database lock when SIGTERM comes: once
    // the lock goes, every call sent before the signal is answered, and only then does
    // each connection close.
    void shutdownAnswersTheCallsOnTheWire() {
        QFETCH(bool, tls);
        if (tls && !certificates_) {
            QSKIP(qPrintable(certificatesMissing_));
        }
        ServerProcess server;
        QStringList arguments{"--workers", "1"};
        if (tls) {
            arguments << "--tls-cert" << certificates_->serverCertificate() << "--tls-key"
                      << certificates_->serverKey();
        }
        QVERIFY2(server.start(backend_->database->urlText(), arguments),
                 qPrintable(server.failure()));
        const auto connect = [&](WireClient& desk) {
            return tls ? desk.connectEncryptedTo(server.port(), certificates_->authority())
                       : desk.connectTo(server.port());
        };
        WireClient cancelling;
        QVERIFY(connect(cancelling));
        QVERIFY(cancelling.hello());
        std::vector<std::unique_ptr<WireClient>> reading(4);
        for (auto& desk : reading) {
            desk = std::make_unique<WireClient>();
            QVERIFY(connect(*desk));
            QVERIFY(desk->hello());
        }
        QVERIFY(lockProgramme());
        cancelling.sendCall("SetVooProgServ", cancellation);
        for (auto& desk : reading) {
            desk->sendCall("GetProgServico", pendingList);
        }
        QVERIFY(::kill(server.pid(), SIGTERM) == 0);
        // Stopping begins with the port closed.
        QTRY_VERIFY(!WireClient().connectTo(server.port()));
        QVERIFY(backend_->database->db().commit());
        locked_ = false;

        QVERIFY(answerOf(cancelling.receive()).succeeded());
        for (auto& desk : reading) {
            QVERIFY(answerOf(desk->receive()).succeeded());
        }
        QVERIFY(cancelling.waitClosed());
        QVERIFY2(server.stop() == 0, qPrintable(server.log()));
        QVERIFY2(server.log().contains(QStringLiteral("encerrado em")), qPrintable(server.log()));
        QCOMPARE(backend_->database->status("GRU", "0000000001"), QStringLiteral("C"));
    }

    void queueDepthShowsTheWaitingCalls_data() { shutdownAnswersTheCallsOnTheWire_data(); }

    // Calls sent while the one worker waits for a database lock are its queue until they
    // are answered.
    void queueDepthShowsTheWaitingCalls() {
        QFETCH(bool, tls);
        if (tls && !certificates_) {
            QSKIP(qPrintable(certificatesMissing_));
        }
        ServerProcess server;
        QStringList arguments{"--workers", "1", "--metrics-listen", "127.0.0.1:0"};
        if (tls) {
            arguments << "--tls-cert" << certificates_->serverCertificate() << "--tls-key"
                      << certificates_->serverKey();
        }
        QVERIFY2(server.start(backend_->database->urlText(), arguments),
                 qPrintable(server.failure()));
        const quint16 metrics = metricsPortOf(server);
        QVERIFY2(metrics != 0, qPrintable(server.log()));
        const auto depth = [metrics] {
            return seriesValue(httpGet(metrics, "/metrics").body,
                               "mac_appserver_worker_queue_depth{worker=\"1\"}")
                .value_or(-1);
        };
        std::vector<std::unique_ptr<WireClient>> desks(4);
        for (auto& desk : desks) {
            desk = std::make_unique<WireClient>();
            QVERIFY(tls ? desk->connectEncryptedTo(server.port(), certificates_->authority())
                        : desk->connectTo(server.port()));
            QVERIFY(desk->hello());
        }
        QCOMPARE(depth(), 0.0);
        QVERIFY(lockProgramme());
        for (auto& desk : desks) {
            desk->sendCall("SetVooProgServ", cancellation);
        }
        // Each call waits out the lock (3 s) in turn, the others behind it.
        QTRY_VERIFY_WITH_TIMEOUT(depth() >= 1, 20000);
        QVERIFY(backend_->database->db().rollback());
        locked_ = false;
        for (auto& desk : desks) {
            QVERIFY(desk->receive());
        }
        QTRY_COMPARE(depth(), 0.0);
        QVERIFY2(server.stop() == 0, qPrintable(server.log()));
    }

    // A call that cannot finish does not hold the server past its bound.
    void shutdownEndsWithinItsBound() {
        ServerProcess server;
        QVERIFY2(server.start(backend_->database->urlText(),
                              {"--workers", "1", "--shutdown-grace-ms", "300"}),
                 qPrintable(server.failure()));
        WireClient cancelling;
        QVERIFY(cancelling.connectTo(server.port()));
        QVERIFY(cancelling.hello());
        QVERIFY(lockProgramme());
        cancelling.sendCall("SetVooProgServ", cancellation);
        // Held until the server is gone: its call cannot finish before.
        QCOMPARE(server.stop(), 0);
        QVERIFY2(server.log().contains(QStringLiteral("conexões ainda ocupadas, sem resposta: 1")),
                 qPrintable(server.log()));
        QVERIFY(cancelling.waitClosed());
    }

    void aServerThatCannotListenOpensNoDatabase() {
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost));
        // A database the server cannot open: whichever it tries first names the failure.
        QTemporaryDir dir;
        QString url = QStringLiteral("sqlite:%1/missing/server.db").arg(dir.path());
        if (backend_->database->db().driverName() == QLatin1String("QPSQL")) {
            url = backend_->database->urlText();
            url.truncate(url.lastIndexOf(QLatin1Char('/')) + 1);
            url += QStringLiteral("mac_inexistente");
        }
        QString output;
        QCOMPARE(
            runServerCommand(
                {"--listen", QStringLiteral("127.0.0.1:%1").arg(taken.serverPort()), "--db", url},
                &output),
            1);
        QVERIFY2(output.contains(QStringLiteral("não foi possível escutar em 127.0.0.1:")),
                 qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("banco de dados")), qPrintable(output));
    }

    // journalctl -p reads the priority each line starts with: warnings 4, audit records 5,
    // the server's news 6, the call log 7. Only when stderr is the journal's stream.
    void logLinesCarryTheirPriorityOnTheJournal_data() {
        QTest::addColumn<bool>("journal"); // JOURNAL_STREAM names the log's own file
        QTest::newRow("stderr is the journal") << true;
        QTest::newRow("another stream") << false;
    }

    void logLinesCarryTheirPriorityOnTheJournal() {
        QFETCH(bool, journal);
        QTemporaryDir dir;
        const QString tokenFile = dir.filePath(QStringLiteral("token"));
        QVERIFY(writeFile(tokenFile, "primeiro\n"));
        ServerProcess server;
        QVERIFY(writeFile(server.logPath(), {}));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("JOURNAL_STREAM"),
                           streamOf(journal ? server.logPath() : tokenFile));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("mac.appserver.calls=true"));
        server.setEnvironment(environment);
        QVERIFY2(server.start(backend_->database->urlText(), {"--token-file", tokenFile}),
                 qPrintable(server.failure()));
        WireClient desk;
        QVERIFY(greetedWith(desk, server.port(), QStringLiteral("primeiro")));
        QVERIFY(answerOf(desk.call("SetVooProgServ", cancellation)).succeeded());
        QVERIFY(!welcomed(server.port(), QString()));
        QVERIFY(writeFile(tokenFile, {}));
        QVERIFY(::kill(server.pid(), SIGHUP) == 0);
        QTRY_VERIFY(server.log().contains(QStringLiteral("mantido o anterior")));
        QCOMPARE(server.stop(), 0);
        QVERIFY(!server.log().contains(QStringLiteral("primeiro"))); // the token

        struct Expected {
            QString fragment;
            int priority;
        };
        const QList<Expected> expected{
            {QStringLiteral("iniciado em"), 6},
            {QStringLiteral("mac.appserver.calls: \"SetVooProgServ\""), 7},
            {QStringLiteral("mac.appserver.audit: "), 5},
            {QStringLiteral("mac.appserver.connections: conexão encerrada por \"EAccessDenied\""),
             7},
            {QStringLiteral("mantido o anterior: token de acesso"), 4},
            {QStringLiteral("encerrado em"), 6},
        };
        static const QRegularExpression prefix(QStringLiteral("^<([0-7])>"));
        QStringList lines = server.log().split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString()); // the last line ends too
        for (const QString& line : lines) {
            QVERIFY2(prefix.match(line).hasMatch() == journal, qPrintable(line));
        }
        for (const Expected& e : expected) {
            const auto line = std::find_if(lines.cbegin(), lines.cend(), [&](const QString& l) {
                return l.contains(e.fragment);
            });
            QVERIFY2(line != lines.cend(), qPrintable(e.fragment + "\n" + server.log()));
            if (journal) {
                QCOMPARE(prefix.match(*line).captured(1).toInt(), e.priority);
            }
        }
    }

private:
    // Takes the programme's row for writing on the test's own connection, so the server's
    // cancellation waits for it (SQLite's write lock, PostgreSQL's row lock).
    bool lockProgramme() {
        QSqlDatabase& db = backend_->database->db();
        if (!db.transaction()) {
            return false;
        }
        locked_ = true;
        QSqlQuery query(db);
        return query.exec(QStringLiteral("UPDATE PROGSERV SET DTCANCEL = DTCANCEL WHERE CDFILIAL = "
                                         "'GRU' AND NRPROGSERV = '0000000001'"));
    }

    Backends backends_{QStringLiteral("lifecycle"), std::nullopt};
    std::unique_ptr<TestCertificates> certificates_; // null when openssl cannot make them
    QString certificatesMissing_;
    Backends::Backend* backend_ = nullptr;
    bool locked_ = false;
};

QTEST_MAIN(tst_appserver_lifecycle)
#include "tst_appserver_lifecycle.moc"
