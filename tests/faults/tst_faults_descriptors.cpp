// The server and its file descriptor limit: out of descriptors it waits without burning a
// processor and serves the desks that waited once descriptors are back, /health too; at
// start it takes the hard limit and refuses settings that cannot fit in it.
#include "contract/canprogserv.h"
#include "deskdatabase.h"
#include "metricsscrape.h"
#include "processstats.h"
#include "serverprocess.h"
#include "wireclient.h"

#include <QDir>
#include <QSet>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

constexpr int settleMs = 10000;

// The soft limit under which the process has just `free` descriptors left: a new one takes
// the lowest free number, and fails once none is below the limit.
rlim_t limitLeaving(pid_t pid, int free) {
    const QStringList entries =
        QDir(QStringLiteral("/proc/%1/fd").arg(pid))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    QSet<int> used;
    for (const QString& entry : entries) {
        used.insert(entry.toInt());
    }
    int number = 0;
    for (int left = free; left > 0; ++number) {
        if (!used.contains(number)) {
            --left;
        }
    }
    return rlim_t(number);
}

std::optional<rlimit> descriptorLimitOf(pid_t pid) {
    rlimit limit{};
    if (::prlimit(pid, RLIMIT_NOFILE, nullptr, &limit) != 0) {
        return std::nullopt;
    }
    return limit;
}

bool setSoftDescriptorLimit(pid_t pid, rlim_t soft) {
    std::optional<rlimit> limit = descriptorLimitOf(pid);
    if (!limit) {
        return false;
    }
    limit->rlim_cur = soft;
    return ::prlimit(pid, RLIMIT_NOFILE, &*limit, nullptr) == 0;
}

} // namespace

class tst_faults_descriptors : public QObject {
    Q_OBJECT

    DeskDatabase db_;

private Q_SLOTS:
    // Descriptors run out under the server (its soft limit lowered to a few more than it
    // holds): desks beyond them wait in the backlog, the server stays all but idle, and
    // once descriptors are back every waiting desk is welcomed and /health answers.
    void outOfDescriptorsTheServerWaitsAndThenServes() {
#ifdef __SANITIZE_ADDRESS__
        // The undefined-behaviour checks probe memory through a pipe: a process with no
        // descriptor left fails them on every virtual call.
        QSKIP("the sanitizers need descriptors of their own, which the server has none of here");
#endif
        ServerProcess server;
        QVERIFY2(server.start(db_.url(), {"--metrics-listen", "0", "--workers", "1"}),
                 qPrintable(server.failure()));
        const pid_t pid = server.pid();
        const quint16 metricsPort = metricsPortOf(server);
        QVERIFY(metricsPort != 0);
        QCOMPARE(httpGet(metricsPort, "/health").status, 200);
        const std::optional<rlimit> original = descriptorLimitOf(pid);
        QVERIFY(original);

        QVERIFY(setSoftDescriptorLimit(pid, limitLeaving(pid, 3)));
        constexpr int desks = 12;
        std::vector<std::unique_ptr<WireClient>> waiting;
        for (int i = 0; i < desks; ++i) {
            waiting.push_back(std::make_unique<WireClient>());
            QVERIFY(waiting.back()->connectTo(server.port())); // the backlog takes it
            waiting.back()->send(
                wire::Hello{QString::fromLatin1(contract::ModuleName), "dd/MM/yyyy", "HH:mm:ss"});
        }

        QTRY_VERIFY2_WITH_TIMEOUT(server.log().contains("sem descritores de arquivo livres"),
                                  qPrintable(server.log()), settleMs);
        // At the limit for a while: a busy loop would take all of a processor.
        const qint64 ticksPerSecond = ::sysconf(_SC_CLK_TCK);
        const qint64 ticksBefore = cpuTicks(pid);
        QTest::qWait(3000);
        const qint64 used = cpuTicks(pid) - ticksBefore;
        qInfo().noquote() << "at the limit:" << used << "ticks of" << 3 * ticksPerSecond
                          << "in 3 s";
        QVERIFY2(used < 3 * ticksPerSecond / 4,
                 qPrintable(QStringLiteral("%1 ticks in 3 s at the limit").arg(used)));

        QVERIFY(setSoftDescriptorLimit(pid, original->rlim_cur));
        for (auto& desk : waiting) {
            const auto answer = desk->receive(settleMs);
            QVERIFY(answer && std::holds_alternative<wire::Welcome>(*answer));
        }
        QCOMPARE(httpGet(metricsPort, "/health").status, 200);
        const auto failures = seriesValue(httpGet(metricsPort, "/metrics").body,
                                          "mac_appserver_accept_failures_total");
        QVERIFY(failures && *failures > 0);
        // The administrator reads which limit it was, once per interval, not once per try.
        const QString log = server.log();
        QVERIFY(log.contains(QStringLiteral("RLIMIT_NOFILE")));
        QVERIFY2(log.count(QStringLiteral("sem descritores de arquivo livres")) < *failures,
                 qPrintable(log));
    }

    // The soft limit is raised to the hard one; connections that could not all have a
    // descriptor under the hard one stop the server at start, saying why.
    void settingsBeyondTheDescriptorLimitAreRefused_data() {
        QTest::addColumn<rlim_t>("soft");
        QTest::addColumn<rlim_t>("hard");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("serves");
        QTest::newRow("defaults, soft limit below them")
            << rlim_t(256) << rlim_t(2048) << QStringList{} << true;
        QTest::newRow("defaults, hard limit below them")
            << rlim_t(256) << rlim_t(512) << QStringList{} << false;
        QTest::newRow("fewer connections fit")
            << rlim_t(256) << rlim_t(256)
            << QStringList{"--max-connections", "100", "--max-awaiting-hello", "50"} << true;
        QTest::newRow("more connections than descriptors")
            << rlim_t(2048) << rlim_t(2048) << QStringList{"--max-connections", "2000"} << false;
    }
    void settingsBeyondTheDescriptorLimitAreRefused() {
        QFETCH(rlim_t, soft);
        QFETCH(rlim_t, hard);
        QFETCH(QStringList, arguments);
        QFETCH(bool, serves);
        ServerProcess server;
        server.setDescriptorLimit({soft, hard});
        const bool started = server.start(db_.url(), arguments);
        QCOMPARE(started, serves);
        if (serves) {
            const std::optional<rlimit> limit = descriptorLimitOf(server.pid());
            QVERIFY(limit);
            QCOMPARE(limit->rlim_cur, hard);
            WireClient desk;
            QVERIFY(desk.connectTo(server.port()) && desk.hello());
            return;
        }
        QCOMPARE(server.stop(), 2);
        QVERIFY2(server.failure().contains(QStringLiteral("limite de descritores de arquivo")) &&
                     server.failure().contains(QStringLiteral("LimitNOFILE")),
                 qPrintable(server.failure()));
    }
};

QTEST_MAIN(tst_faults_descriptors)
#include "tst_faults_descriptors.moc"
