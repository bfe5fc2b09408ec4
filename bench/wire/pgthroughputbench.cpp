#include "pgthroughputbench.h"

#include "benchdata.h"
#include "childprocess.h"
#include "rawclient.h"
#include "report.h"
#include "throughputbench.h"

#include "administration/serversettings.h"
#include "storage/databaseconnection.h"

#include "wire/datapacket.h"
#include "wire/frame.h"
#include "wire/message.h"

#include <QByteArrayView>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <string>
#include <utility>

namespace bench {

namespace {

// pgbench's -T takes whole seconds; the server's rounds last as long.
constexpr std::chrono::seconds kRoundTime{3};
constexpr int kWideWorkers = 16;
constexpr int kMaxPgbenchThreads = 8;

// The statement ProgrammeStore::classes runs for a breakdown (appserver/modules/programmestore.cpp)
// with named values instead of "?": Qt binds them for the check of the rows, and pgbench
// -M prepared sends them as the parameters of a prepared statement, as the server does.
const QString kClassesStatement =
    QStringLiteral("SELECT S.SGCLASSE, S.QTPAXSBYCVS, S.QTTOTPAXCVS"
                   " FROM SIGLACOMP S"
                   " JOIN PROGSERV P ON P.CDFILIAL = S.CDFILIAL AND P.NRPROGSERV = S.NRPROGSERV"
                   " WHERE S.CDFILIAL = :filial AND P.CDCIA = :cia AND S.NRPROGSERV = :prog"
                   " AND S.NRVOO = :voo AND S.CDTRECHO = :trecho AND S.DTDECOLVOO = :decolagem"
                   " ORDER BY S.SGCLASSE");

using NamedValues = QList<std::pair<QString, QString>>;

// The flight the benchmark asks about, found as the SQLite benchmarks find theirs.
struct Target {
    Programme programme;
    FlightRef flight;   // the take-off as the desk writes it
    NamedValues values; // kClassesStatement's values, the take-off as the server binds it
    int classRows = 0;
};

Target findTarget(const QString& postgresUrl) {
    Target target;
    target.programme = largestProgramme(postgresUrl);
    target.flight = firstFlight(postgresUrl, target.programme);
    const Programme& p = target.programme;
    target.values = {{QStringLiteral("filial"), p.branch},
                     {QStringLiteral("cia"), p.company},
                     {QStringLiteral("prog"), p.number},
                     {QStringLiteral("voo"), target.flight.flight},
                     {QStringLiteral("trecho"), target.flight.leg},
                     {QStringLiteral("decolagem"), target.flight.storedTakeOff}};
    const QString name = QStringLiteral("bench-pg");
    {
        QSqlQuery classes(appserver::storage::openDatabase(databaseOf(postgresUrl), name));
        classes.prepare(kClassesStatement);
        for (const auto& [key, value] : target.values) {
            classes.bindValue(QLatin1Char(':') + key, value);
        }
        if (!classes.exec()) {
            throw std::runtime_error(classes.lastError().text().toStdString());
        }
        while (classes.next()) {
            ++target.classRows;
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (target.classRows == 0) {
        throw std::runtime_error("the benchmark's flight has no classes");
    }
    return target;
}

// Both sides must do the same work: the server's answer must be a success carrying the
// rows pgbench's statement finds, not a refusal or an error answered quickly.
void requireSameRows(quint16 port, const Workload& work, int classRows) {
    const QByteArray reply = answerTo(port, work.hello, work.request);
    const ds::Message message =
        ds::DecodeMessage(QByteArrayView(reply).sliced(ds::kFrameHeaderBytes));
    const auto* result = std::get_if<ds::CallResult>(&message);
    if (result == nullptr) {
        throw std::runtime_error("the server answered the breakdown call with an error");
    }
    const QList<ds::Variant>& answer = result->value.arrayElements();
    if (answer.size() != 3 || answer[0].toInt() != 0) {
        throw std::runtime_error("the server refused the breakdown call: " +
                                 answer.value(1).toString().toStdString());
    }
    const qsizetype rows = answer[2].toPacket().rows.size();
    if (rows != classRows) {
        throw std::runtime_error("the server answered " + std::to_string(rows) +
                                 " classes, the statement finds " + std::to_string(classRows));
    }
}

// Found as scripts/pg-test-cluster finds the server's tools.
QString pgbenchProgram() {
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("pgbench"));
    if (!onPath.isEmpty()) {
        return onPath;
    }
    const QDir installs(QStringLiteral("/usr/lib/postgresql"));
    for (const QString& version : installs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QFileInfo candidate(installs.filePath(version + QStringLiteral("/bin/pgbench")));
        if (candidate.isExecutable()) {
            return candidate.filePath();
        }
    }
    throw std::runtime_error("pgbench not found (PATH, /usr/lib/postgresql/*/bin)");
}

// pgbench running kClassesStatement with the breakdown's values, one connection per client.
class Pgbench {
public:
    Pgbench(const appserver::storage::DatabaseUrl& url, const NamedValues& values)
        : program_(pgbenchProgram()) {
        if (!script_.open() || script_.write(kClassesStatement.toUtf8() + ";\n") < 0 ||
            !script_.flush()) {
            throw std::runtime_error("cannot write the pgbench script");
        }
        fixed_ = {QStringLiteral("-n"),
                  QStringLiteral("-M"),
                  QStringLiteral("prepared"),
                  QStringLiteral("-f"),
                  script_.fileName(),
                  QStringLiteral("-h"),
                  url.hosts.value(0).name,
                  QStringLiteral("-p"),
                  QString::number(url.hosts.value(0).port < 0 ? 5432 : url.hosts.value(0).port)};
        if (!url.user.isEmpty()) {
            fixed_ << QStringLiteral("-U") << url.user;
        }
        for (const auto& [name, value] : values) {
            fixed_ << QStringLiteral("-D") << name + QLatin1Char('=') + value;
        }
        // A password goes through the environment, never on a command line.
        environment_ = QProcessEnvironment::systemEnvironment();
        if (!url.password.isEmpty()) {
            environment_.insert(QStringLiteral("PGPASSWORD"), url.password);
        }
        database_ = url.database;
    }

    double transactionsPerSecond(int clients, std::chrono::seconds duration) {
        QProcess pgbench;
        pgbench.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        pgbench.setProcessEnvironment(environment_);
        pgbench.setProcessChannelMode(QProcess::MergedChannels);
        pgbench.start(program_, QStringList(fixed_)
                                    << QStringLiteral("-c") << QString::number(clients)
                                    << QStringLiteral("-j")
                                    << QString::number(std::min(clients, kMaxPgbenchThreads))
                                    << QStringLiteral("-T") << QString::number(duration.count())
                                    << database_);
        const int allowedMs = static_cast<int>(duration.count() * 1000 + 120000);
        const bool finished = pgbench.waitForFinished(allowedMs);
        const QString output = QString::fromUtf8(pgbench.readAll());
        if (!finished || pgbench.exitStatus() != QProcess::NormalExit || pgbench.exitCode() != 0) {
            throw std::runtime_error("pgbench failed: " + output.toStdString());
        }
        static const QRegularExpression tps(
            QStringLiteral("tps = ([0-9.]+) \\(without initial connection time\\)"));
        const auto match = tps.match(output);
        if (!match.hasMatch()) {
            throw std::runtime_error("pgbench printed no tps: " + output.toStdString());
        }
        return match.captured(1).toDouble();
    }

private:
    QString program_;
    QTemporaryFile script_;
    QStringList fixed_;
    QProcessEnvironment environment_;
    QString database_;
};

} // namespace

void runPgThroughputBench(const QString& postgresUrl) {
    const appserver::storage::DatabaseUrl url = databaseOf(postgresUrl);
    if (url.kind != appserver::storage::DatabaseUrl::Kind::Postgresql) {
        throw std::runtime_error("throughput-pg needs a postgresql:// URL");
    }
    const Target target = findTarget(postgresUrl);
    QTextStream(stderr) << "throughput-pg: o servidor atende com o número padrão de workers ("
                        << appserver::administration::defaultWorkers(url.kind)
                        << " aqui; uma conexão ao banco cada) e o pgbench com uma conexão por "
                           "cliente; a linha detalhamento-16-16workers é o servidor com 16 workers."
                        << Qt::endl;
    const QString bench = QStringLiteral("throughput-pg");
    ChildProcess server({QStringLiteral("serve"), postgresUrl});
    measureAgainstEcho(bench, server.port(), emptyCallWorkload());

    const Workload breakdown = breakdownWorkload(target.programme, target.flight);
    ChildProcess wide({QStringLiteral("serve"), postgresUrl, QString::number(kWideWorkers)});
    requireSameRows(server.port(), breakdown, target.classRows);
    requireSameRows(wide.port(), breakdown, target.classRows);
    Pgbench pgbench(url, target.values);
    for (int clients : kThroughputClients) {
        std::vector<double> served;
        std::vector<double> servedWide;
        std::vector<double> baseline;
        for (int round = 0; round < kThroughputRounds; ++round) {
            served.push_back(callsPerSecond(server.port(), breakdown, clients, kRoundTime));
            baseline.push_back(pgbench.transactionsPerSecond(clients, kRoundTime));
            if (clients == kWideWorkers) {
                servedWide.push_back(callsPerSecond(wide.port(), breakdown, clients, kRoundTime));
            }
        }
        const QString label = QStringLiteral("%1-%2").arg(breakdown.name).arg(clients);
        reportRatio(bench, label, QStringLiteral("calls_per_s"), median(served), median(baseline));
        if (!servedWide.empty()) {
            reportRatio(bench, label + QStringLiteral("-%1workers").arg(kWideWorkers),
                        QStringLiteral("calls_per_s"), median(servedWide), median(baseline));
        }
    }
}

} // namespace bench
