// The server's SQLite file as an administrator may mishandle it: removed (or its folder)
// or replaced by a copy while the server runs, which must not let one more change be
// acknowledged, and read-only at start, which must stop the start naming the file.
#include "methodanswer.h"
#include "metricsscrape.h"
#include "serverprocess.h"
#include "storage/boundquery.h"
#include "testdatabase.h"
#include "wireclient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

enum class Mishap { FileRemoved, FolderRemoved, FileReplaced };

// Root writes what its permissions forbid; without these two capabilities it does not.
// Dropped from the bounding set in the child before the exec, so the program starts
// without them (a user other than root has neither anyway, and the drop is then refused
// harmlessly).
void withoutPermissionOverride() {
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

// Whether a child can be started without the override: a user other than root has none,
// and root needs CAP_SETPCAP to give it up.
bool overrideCanBeDropped() {
    if (::geteuid() != 0) {
        return true;
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("CapEff:")) {
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> CAP_SETPCAP) & 1;
        }
    }
    return false;
}

} // namespace

class tst_appserver_databasefile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    TestDatabase fixture_{QStringLiteral("sqlite"), QStringLiteral("databasefile")};

    QString folder() const { return dir_.filePath(QStringLiteral("dados")); }
    QString file() const { return folder() + QStringLiteral("/servidor.db"); }

    // A copy of the fixture at `path`, in WAL mode as the server keeps it.
    void copyFixture(const QString& path) {
        QFile::remove(path);
        appserver::storage::runBound(fixture_.db(), QStringLiteral("copiar"),
                                     QStringLiteral("VACUUM INTO ?"), {path});
        const QString name = QStringLiteral("copy");
        {
            appserver::storage::DatabaseUrl url;
            url.path = path;
            QSqlDatabase copy = appserver::storage::openDatabase(url, name);
            copy.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    static bool cancelled(WireClient& desk, const QString& branch, const QString& company,
                          const QString& number, QString* refusal) {
        const std::optional<wire::Message> answer =
            desk.call("SetVooProgServ", {branch, company, number});
        if (answerOf(answer).succeeded()) {
            return true;
        }
        const auto* error = answer ? std::get_if<wire::CallError>(&*answer) : nullptr;
        *refusal = error ? error->errorClass + QStringLiteral(": ") + error->message
                         : QStringLiteral("sem resposta de erro");
        return false;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        fixture_.reset();
    }

    void init() {
        QVERIFY(QDir().mkpath(folder()));
        copyFixture(file());
    }

    void cleanup() {
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(folder()).removeRecursively();
    }

    void noChangeIsAcknowledgedOnceTheFileLeavesItsPath_data() {
        QTest::addColumn<Mishap>("mishap");
        QTest::newRow("file removed") << Mishap::FileRemoved;
        QTest::newRow("folder removed") << Mishap::FolderRemoved;
        QTest::newRow("file replaced by a copy") << Mishap::FileReplaced;
    }

    void noChangeIsAcknowledgedOnceTheFileLeavesItsPath() {
        QFETCH(Mishap, mishap);
        const QString backup = dir_.filePath(QStringLiteral("copia.db"));
        copyFixture(backup);
        ServerProcess server;
        QVERIFY2(
            server.start(QStringLiteral("sqlite:") + file(), {"--metrics-listen", "127.0.0.1:0"}),
            qPrintable(server.failure()));
        const quint16 metrics = metricsPortOf(server);
        WireClient desk;
        QVERIFY(desk.connectTo(server.port()));
        QVERIFY(desk.hello());
        QString refusal;
        QVERIFY2(cancelled(desk, "GRU", "0101", "0000000006", &refusal), qPrintable(refusal));
        QCOMPARE(httpGet(metrics, "/health").status, 200);

        switch (mishap) {
        case Mishap::FileRemoved:
            for (const QString suffix : {"", "-wal", "-shm"}) {
                QFile::remove(file() + suffix);
            }
            break;
        case Mishap::FolderRemoved:
            QVERIFY(QDir(folder()).removeRecursively());
            break;
        case Mishap::FileReplaced:
            QVERIFY(::rename(QFile::encodeName(backup).constData(),
                             QFile::encodeName(file()).constData()) == 0);
            break;
        }

        // Each of these programmes is pending: only the file's absence may refuse them.
        int acknowledged = 0;
        for (const auto& [branch, company, number] :
             {std::tuple{"GRU", "0101", "0000000001"}, std::tuple{"GRU", "0102", "0000000004"},
              std::tuple{"GIG", "0101", "0000000005"}}) {
            if (cancelled(desk, branch, company, number, &refusal)) {
                ++acknowledged;
                continue;
            }
            QVERIFY2(refusal.startsWith(QStringLiteral("EDatabase: ")), qPrintable(refusal));
            QVERIFY2(refusal.contains(file()), qPrintable(refusal));
        }
        QCOMPARE(acknowledged, 0);
        // And so it stays: a probe that opened the file at the path afresh would find a
        // replaced one in order while every write fails.
        for (int probe = 0; probe < 2; ++probe) {
            QCOMPARE(httpGet(metrics, "/health").status, 503);
        }
        QVERIFY2(server.log().contains(file()), qPrintable(server.log()));
        // Reads go on from the file still open, for desks that only look.
        QVERIFY(answerOf(desk.call("GetProgServico", {"GRU", "ATL", "", "T"})).succeeded());
    }

    void aReadOnlyDatabaseStopsTheStart_data() {
        QTest::addColumn<QString>("readOnly"); // the file, the folder, or the folder and a WAL file
        QTest::newRow("file read-only") << "file";
        QTest::newRow("folder read-only") << "folder";
        // As a server that once ran on the file read-only leaves them.
        QTest::newRow("folder and its WAL files read-only") << "wal";
    }

    void aReadOnlyDatabaseStopsTheStart() {
        QFETCH(QString, readOnly);
        if (!overrideCanBeDropped()) {
            QSKIP("root without CAP_SETPCAP cannot start the server without its permission "
                  "override, which would write any read-only file");
        }
        if (readOnly == QLatin1String("wal")) {
            QFile wal(file() + QStringLiteral("-wal"));
            QFile shared(file() + QStringLiteral("-shm"));
            QVERIFY(wal.open(QIODevice::WriteOnly) && shared.open(QIODevice::WriteOnly));
            QVERIFY(shared.setPermissions(QFile::ReadOwner));
        }
        const bool folder = readOnly != QLatin1String("file");
        QVERIFY(
            QFile::setPermissions(folder ? this->folder() : file(),
                                  folder ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner));
        QString output;
        QCOMPARE(runServerCommand(
                     {"--listen", "127.0.0.1:0", "--db", QStringLiteral("sqlite:") + file()},
                     &output, QProcessEnvironment::systemEnvironment(), withoutPermissionOverride),
                 1);
        QVERIFY2(output.contains(file()), qPrintable(output));
        // SQLite's own words.
        QVERIFY2(output.contains(QStringLiteral("readonly database")), qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(tst_appserver_databasefile)
#include "tst_appserver_databasefile.moc"
