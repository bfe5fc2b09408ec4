/*
 * Compares the calls per second of the server on PostgreSQL with those of pgbench running the same
 * query directly. One flight is chosen and its rows counted, both servers must answer with that
 * many rows, and only then do rounds of server and pgbench alternate for each client count.
 * Processor time is read around each round and divided by the calls made in it, which shows where
 * the time goes as well as how fast each side is. The medians of the rounds are what gets
 * reported.
 */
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
#include <QFile>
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
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace bench {

namespace {

// pgbench's -T takes whole seconds; the server's rounds last as long.
constexpr std::chrono::seconds kRoundTime{3};
// The wide server is measured only when the client count equals this number, so it has to be one
// of kThroughputClients for its row to appear.
constexpr int kWideWorkers = 16;
// Caps pgbench's threads, not its connections: 4 clients get 4 threads, 32 clients get 8.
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
    // Both servers' answers are held to this count; findTarget refuses a flight where it is 0.
    int classRows = 0;
    // Stays 0 when the process cannot be found here, and the processor figures are then not
    // reported.
    qint64 postmaster = 0; // the cluster's first process, when it runs on this machine
};

// The parent of the backend serving this connection, when that backend is on this machine.
qint64 postmasterOf(const QSqlDatabase& db) {
    QSqlQuery backend(db);
    if (!backend.exec(QStringLiteral("SELECT pg_backend_pid()")) || !backend.next()) {
        return 0;
    }
    // The backend's own process id is looked up in this machine's /proc; when there is no such
    // entry the answer is 0.
    QFile status(QStringLiteral("/proc/%1/status").arg(backend.value(0).toLongLong()));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The multiline option lets ^ and $ match at each line of the status text, so a line with
    // PPid: and 812 yields 812. Without a match the capture is empty and converts to 0.
    static const QRegularExpression parent(QStringLiteral("^PPid:\\s*(\\d+)$"),
                                           QRegularExpression::MultilineOption);
    return parent.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// The cluster's processor time: its first process, the backends it has waited for
// (pgbench's, after each round) and those still running.
double clusterCpuMs(qint64 postmaster) {
    double total = cpuMs(postmaster, Reaped::Included);
    // A running backend's time is not yet in its parent's reaped time, so it is added here. When
    // it exits and is waited for, its time moves from this sum to the first term, which keeps
    // differences between two readings meaningful.
    for (const qint64 child : childrenOf(postmaster)) {
        total += cpuMs(child);
    }
    return total;
}

Target findTarget(const QString& postgresUrl) {
    Target target;
    target.programme = largestProgramme(postgresUrl);
    target.flight = firstFlight(postgresUrl, target.programme);
    const Programme& p = target.programme;
    // The keys carry no colon, because two readers share them: the query below adds it for Qt, and
    // pgbench takes them as plain variable names.
    target.values = {{QStringLiteral("filial"), p.branch},
                     {QStringLiteral("cia"), p.company},
                     {QStringLiteral("prog"), p.number},
                     {QStringLiteral("voo"), target.flight.flight},
                     {QStringLiteral("trecho"), target.flight.leg},
                     {QStringLiteral("decolagem"), target.flight.storedTakeOff}};
    // The connection gets a name of its own so that it can be removed below without touching
    // another one.
    const QString name = QStringLiteral("bench-pg");
    {
        // The scope ends the database handle and its queries before removeDatabase, which Qt
        // requires: removing a connection still in use leaves those queries without a working one.
        const QSqlDatabase db = appserver::storage::openDatabase(databaseOf(postgresUrl), name);
        target.postmaster = postmasterOf(db);
        QSqlQuery classes(db);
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
    // With no rows there would be nothing to compare, and both sides would be timed on an empty
    // result.
    if (target.classRows == 0) {
        throw std::runtime_error("the benchmark's flight has no classes");
    }
    return target;
}

// Both sides must do the same work: the server's answer must be a success carrying the
// rows pgbench's statement finds, not a refusal or an error answered quickly.
void requireSameRows(quint16 port, const Workload& work, int classRows) {
    const QByteArray reply = answerTo(port, work.hello, work.request);
    // The reply is a whole frame, so its header is cut off before the message is decoded.
    const wire::Message message =
        wire::DecodeMessage(QByteArrayView(reply).sliced(wire::kFrameHeaderBytes));
    const auto* result = std::get_if<wire::CallResult>(&message);
    if (result == nullptr) {
        throw std::runtime_error("the server answered the breakdown call with an error");
    }
    const QList<wire::Variant>& answer = result->value.arrayElements();
    // A success is three elements: a 0, a text and the packet of rows. The size is tested first,
    // so the index is never out of range, and value(1) in the message gives an empty variant if
    // the list is too short.
    if (answer.size() != 3 || answer[0].toInt() != 0) {
        throw std::runtime_error("the server refused the breakdown call: " +
                                 answer.value(1).toString().toStdString());
    }
    const qsizetype rows = answer[2].toPacket().rows.size();
    // Only the number of rows is compared, not their contents.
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
    // QDir lists the names in order and the first executable wins, so with directories 14 and 16
    // the one under 14 is used.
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
        // The flush matters because another process reads the file by name. The temporary file
        // lives as long as this object, so the object must outlast its runs.
        if (!script_.open() || script_.write(kClassesStatement.toUtf8() + ";\n") < 0 ||
            !script_.flush()) {
            throw std::runtime_error("cannot write the pgbench script");
        }
        // These options are the same for each run. The -n skips the vacuum of pgbench's own
        // tables, which a database used with a custom script need not have. Only the first host of
        // the URL is used, and a negative port stands for none given, so 5432 is taken.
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
        // Each pair becomes a name=value definition, and pgbench puts it where the script says
        // :name. The names must therefore match those in kClassesStatement.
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
        // Runs in the child before pgbench starts, so that the kernel ends pgbench if the
        // benchmark dies in the middle of a round.
        pgbench.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        pgbench.setProcessEnvironment(environment_);
        // Error output joins the normal output, so the exceptions below can quote what pgbench
        // complained about.
        pgbench.setProcessChannelMode(QProcess::MergedChannels);
        // The options are appended to a copy, so fixed_ stays the same for the next round. The
        // database name goes last, as pgbench's positional argument.
        pgbench.start(program_, QStringList(fixed_)
                                    << QStringLiteral("-c") << QString::number(clients)
                                    << QStringLiteral("-j")
                                    << QString::number(std::min(clients, kMaxPgbenchThreads))
                                    << QStringLiteral("-T") << QString::number(duration.count())
                                    << database_);
        // Leaves two minutes beyond the run for starting, connecting and ending: a 3 s round may
        // take up to 123000 ms.
        const int allowedMs = static_cast<int>(duration.count() * 1000 + 120000);
        const bool finished = pgbench.waitForFinished(allowedMs);
        const QString output = QString::fromUtf8(pgbench.readAll());
        if (!finished || pgbench.exitStatus() != QProcess::NormalExit || pgbench.exitCode() != 0) {
            throw std::runtime_error("pgbench failed: " + output.toStdString());
        }
        // Takes the rate that leaves out the time spent opening connections, since the server's
        // workers keep theirs open between calls.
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

// Processor time per call of each side over the rounds of one client count, in µs: where
// the server's calls and pgbench's transactions spend the processors they share.
class CpuShare {
public:
    explicit CpuShare(qint64 postmaster) : postmaster_(postmaster) {}

    // Runs the round between two sets of readings and charges each difference to the calls made.
    // At 2000 calls/s a 3 s round makes 6000 calls, so 600 ms of processor time come to 100 µs per
    // call. The round must last kRoundTime, because the number of calls is worked out from the
    // rate.
    double serverRound(qint64 server, const std::function<double()>& round) {
        // The clients of a server round run in this process, so its own time is their cost.
        const double clients = cpuMs(::getpid());
        const double serving = cpuMs(server);
        const double cluster = clusterCpuMs(postmaster_);
        const double rate = round();
        const double calls = rate * double(kRoundTime.count());
        serverClients_.push_back((cpuMs(::getpid()) - clients) * 1000 / calls);
        server_.push_back((cpuMs(server) - serving) * 1000 / calls);
        serverBackends_.push_back((clusterCpuMs(postmaster_) - cluster) * 1000 / calls);
        return rate;
    }

    // pgbench is waited for within the round, so its time is in the benchmark's reaped time.
    double pgbenchRound(const std::function<double()>& round) {
        const qint64 self = ::getpid();
        const double own = cpuMs(self);
        const double withReaped = cpuMs(self, Reaped::Included);
        const double cluster = clusterCpuMs(postmaster_);
        const double rate = round();
        const double transactions = rate * double(kRoundTime.count());
        // The reading with reaped children also holds this process's own time, so its growth is
        // taken away. If the first grows by 900 ms and the second by 50 ms, pgbench used 850 ms.
        const double reaped = (cpuMs(self, Reaped::Included) - withReaped) - (cpuMs(self) - own);
        pgbench_.push_back(reaped * 1000 / transactions);
        pgbenchBackends_.push_back((clusterCpuMs(postmaster_) - cluster) * 1000 / transactions);
        return rate;
    }

    void report(const QString& bench, const QString& label) const {
        if (postmaster_ == 0) {
            return; // a cluster on another machine: its processors are not these
        }
        std::vector<double> serverSide;
        std::vector<double> pgbenchSide;
        // The parts are added round by round and the median is taken of the sums, so it need not
        // equal the sum of the medians reported below. Two parts of 10+30, 20+20 and 30+25 have a
        // median sum of 40, while their own medians add up to 45. Indexing both sides with one i
        // needs as many pgbench rounds as server rounds.
        for (size_t i = 0; i < server_.size(); ++i) {
            serverSide.push_back(serverClients_[i] + server_[i] + serverBackends_[i]);
            pgbenchSide.push_back(pgbench_[i] + pgbenchBackends_[i]);
        }
        reportRatio(bench, label, QStringLiteral("cpu_us_per_call"), median(serverSide),
                    median(pgbenchSide));
        reportValue(bench, label, QStringLiteral("cpu_us_per_call_backends"),
                    median(serverBackends_));
        reportValue(bench, label, QStringLiteral("cpu_us_per_call_server"), median(server_));
        reportValue(bench, label, QStringLiteral("cpu_us_per_call_clients"),
                    median(serverClients_));
        reportValue(bench, label, QStringLiteral("pgbench_cpu_us_per_tx_backends"),
                    median(pgbenchBackends_));
        reportValue(bench, label, QStringLiteral("pgbench_cpu_us_per_tx_client"), median(pgbench_));
    }

private:
    qint64 postmaster_;
    // One entry per server round in these three, so the same index means the same round.
    std::vector<double> serverClients_;
    std::vector<double> server_;
    std::vector<double> serverBackends_;
    // These two grow together in the same way, one entry per pgbench round.
    std::vector<double> pgbench_;
    std::vector<double> pgbenchBackends_;
};

} // namespace

void runPgThroughputBench(const QString& postgresUrl) {
    const appserver::storage::DatabaseUrl url = databaseOf(postgresUrl);
    // Checked before a child is started or the database opened, since the rest relies on
    // PostgreSQL and pgbench.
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
    // No worker count is passed, so main hands runServeMode a 0, unlike the wide server below.
    ChildProcess server({QStringLiteral("serve"), postgresUrl});
    // The empty call is set against the echo server first, apart from the breakdown, which has
    // pgbench as its baseline.
    measureAgainstEcho(bench, server.port(), emptyCallWorkload());

    const Workload breakdown = breakdownWorkload(target.programme, target.flight);
    ChildProcess wide({QStringLiteral("serve"), postgresUrl, QString::number(kWideWorkers)});
    // Both servers are checked before the first round, so a refusal ends the benchmark instead of
    // showing up as a high rate.
    requireSameRows(server.port(), breakdown, target.classRows);
    requireSameRows(wide.port(), breakdown, target.classRows);
    Pgbench pgbench(url, target.values);
    for (int clients : kThroughputClients) {
        std::vector<double> served;
        std::vector<double> servedWide;
        std::vector<double> baseline;
        // A new one for each client count, so the medians never mix rounds with different loads.
        CpuShare share(target.postmaster);
        // Server and pgbench take turns within each round, so a slow spell of the machine weighs
        // on both medians and not on one side alone.
        for (int round = 0; round < kThroughputRounds; ++round) {
            served.push_back(share.serverRound(server.pid(), [&] {
                return callsPerSecond(server.port(), breakdown, clients, kRoundTime);
            }));
            baseline.push_back(share.pgbenchRound(
                [&] { return pgbench.transactionsPerSecond(clients, kRoundTime); }));
            // Runs between the measured rounds and outside share, so its processor time is charged
            // to neither side and the wide server gets a rate only.
            if (clients == kWideWorkers) {
                servedWide.push_back(callsPerSecond(wide.port(), breakdown, clients, kRoundTime));
            }
        }
        const QString label = QStringLiteral("%1-%2").arg(breakdown.name).arg(clients);
        reportRatio(bench, label, QStringLiteral("calls_per_s"), median(served), median(baseline));
        share.report(bench, label);
        // Filled only at the client count that matches kWideWorkers. The wide server is compared
        // with the same pgbench rounds as the default one.
        if (!servedWide.empty()) {
            reportRatio(bench, label + QStringLiteral("-%1workers").arg(kWideWorkers),
                        QStringLiteral("calls_per_s"), median(servedWide), median(baseline));
        }
    }
}

} // namespace bench
