#include "idlebench.h"

#include "benchdata.h"
#include "childprocess.h"
#include "flightsfixture.h"
#include "latency.h"
#include "rawclient.h"
#include "report.h"
#include "throughputbench.h"

#include "contract/canprogserv.h"
#include "datasnap/socketconnection.h"
#include "vcl/dbgrid.h"
#include "vcl/form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <utility>
#include <vector>

namespace bench {

namespace {

constexpr int kLoadingDesks = 64;
// Each loading desk calls again this long after its answer: 64 desks together ask about
// 6,000 breakdowns a second, a busy pool's cursor moves, well below what the server serves.
constexpr auto kLoadPause = std::chrono::milliseconds(10);

struct Silence {
    std::chrono::milliseconds length;
    int perRound;
};
constexpr Silence kSilences[] = {{std::chrono::milliseconds(1), 40},
                                 {std::chrono::milliseconds(10), 20},
                                 {std::chrono::milliseconds(100), 6}};
constexpr int kRounds = 10;

// The desks that load the server while the measured one waits between key presses.
class Load {
public:
    Load(quint16 port, const Workload& work) {
        for (int i = 0; i < kLoadingDesks; ++i) {
            threads_.emplace_back([this, port, work] {
                RawClient desk(port);
                desk.exchange(work.hello);
                while (!stop_) {
                    desk.exchange(work.request);
                    std::this_thread::sleep_for(kLoadPause);
                }
            });
        }
    }
    ~Load() {
        stop_ = true;
        for (auto& thread : threads_) {
            thread.join();
        }
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// The two parts of each key press, in microseconds: the flights grid's row change with its
// breakdown call, then the paint; the processor time of the whole press, which the desk's
// thread spends whoever else shares its processors; and how long the thread, ready to run,
// waited for a processor during the press.
struct PressSplit {
    std::vector<double> rowChange;
    std::vector<double> paint;
    std::vector<double> processor;
    std::vector<double> runQueue;
};

double threadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The calling thread's time spent ready to run but waiting for a processor, from the
// scheduler's statistics (the second figure of schedstat, in nanoseconds); the file is
// opened once, so a reading costs one read.
class RunQueueWait {
public:
    RunQueueWait() : fd_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
    ~RunQueueWait() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    RunQueueWait(const RunQueueWait&) = delete;
    RunQueueWait& operator=(const RunQueueWait&) = delete;

    double microseconds() const {
        char text[128] = {};
        if (fd_ < 0 || ::pread(fd_, text, sizeof text - 1, 0) <= 0) {
            return 0;
        }
        char* rest = nullptr;
        std::strtoull(text, &rest, 10);
        return static_cast<double>(std::strtoull(rest, nullptr, 10)) / 1e3;
    }

private:
    int fd_;
};

double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// The screen's two grids over the fixture's sets; a key press moves the flights grid up or
// down (turning at either end) and ends when what it changed in both grids has been
// painted.
class DeskWindow {
public:
    explicit DeskWindow(FlightsFixture& desk) : form_(QStringLiteral("frmBench")) {
        form_.SetClientSize(800, 600);
        flights_ = new vcl::TDBGrid(&form_, QStringLiteral("dbgVoos"));
        flights_->SetBounds(0, 0, 800, 300);
        flights_->SetDataSource(&desk.flightsSource());
        classes_ = new vcl::TDBGrid(&form_, QStringLiteral("dbgClasses"));
        classes_->SetBounds(0, 310, 800, 280);
        classes_->SetDataSource(&desk.classesSource());
        rows_ = desk.flightRows();
        form_.Show();
        flights_->SetFocus();
        QApplication::processEvents();
    }

    void pressKey() {
        const int row = flights_->View()->currentIndex().row();
        if (row <= 0 || row >= rows_ - 1) {
            key_ = row <= 0 ? Qt::Key_Down : Qt::Key_Up;
        }
        const double waited = runQueue_.microseconds();
        const double processor = threadMicroseconds();
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, key_, Qt::NoModifier);
        QApplication::sendEvent(flights_->View(), &press);
        split_.rowChange.push_back(microsecondsSince(start));
        const auto painting = std::chrono::steady_clock::now();
        paintPending();
        split_.paint.push_back(microsecondsSince(painting));
        split_.processor.push_back(threadMicroseconds() - processor);
        split_.runQueue.push_back(runQueue_.microseconds() - waited);
    }

    // The presses since the last call.
    PressSplit takeSplit() { return std::exchange(split_, {}); }

private:
    // What the press left to paint, as the desk's event loop paints it next: the layouts
    // the grids put off, then the window's update of what changed in both grids.
    static void paintPending() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    vcl::TForm form_;
    vcl::TDBGrid* flights_;
    vcl::TDBGrid* classes_;
    int rows_ = 0;
    Qt::Key key_ = Qt::Key_Down;
    PressSplit split_;
    RunQueueWait runQueue_;
};

} // namespace

void runIdleBench(const QString& sqliteFile) {
    const Programme programme = largestProgramme(sqliteFile);
    ChildProcess server({QStringLiteral("serve"), sqliteFile});
    FlightsFixture desk(server.port(), programme);
    desk.loadFlights();
    DeskWindow window(desk);

    const Workload breakdown = breakdownWorkload(programme, firstFlight(sqliteFile, programme));
    const QByteArray reply = answerTo(server.port(), breakdown.hello, breakdown.request);
    ChildProcess floor({QStringLiteral("pingpong"), QString::fromLatin1(reply.toHex())});
    RawClient bare(floor.port());
    // The same breakdown call from a desk connection of its own, without the window.
    datasnap::TSocketConnection connection;
    connection.SetServerName(QString::fromLatin1(contract::ModuleName));
    connection.SetHost(QStringLiteral("127.0.0.1"));
    connection.SetPort(server.port());
    QList<datasnap::Arg> arguments;
    for (const wire::Variant& value : desk.breakdownArguments()) {
        arguments.append(value);
    }
    const auto call = [&] {
        payloadOf(connection.AppServer().Call(contract::NameOf(contract::Method::GetSiglaComp),
                                              arguments));
    };
    const auto pingPong = [&] { bare.exchange(breakdown.request); };
    const auto press = [&] { window.pressKey(); };

    const Load load(server.port(), breakdown);
    const std::vector<std::function<void()>> operations{press, call, pingPong};
    sampleAlternating(2, 20, operations);
    window.takeSplit();
    for (const Silence& silence : kSilences) {
        const auto samples = sampleAlternating(kRounds, silence.perRound, operations, [&] {
            std::this_thread::sleep_for(silence.length);
        });
        const Percentiles m = percentilesOf(samples[0]);
        const Percentiles c = percentilesOf(samples[1]);
        const Percentiles b = percentilesOf(samples[2]);
        const QString label =
            QStringLiteral("silencio-%1ms-%2desks").arg(silence.length.count()).arg(kLoadingDesks);
        reportRatio(QStringLiteral("idle"), label, QStringLiteral("p50_us_vs_pingpong"), m.p50,
                    b.p50);
        reportRatio(QStringLiteral("idle"), label, QStringLiteral("p99_us_vs_pingpong"), m.p99,
                    b.p99);
        reportRatio(QStringLiteral("idle"), label, QStringLiteral("call_p50_us_vs_pingpong"), c.p50,
                    b.p50);
        reportRatio(QStringLiteral("idle"), label, QStringLiteral("call_p99_us_vs_pingpong"), c.p99,
                    b.p99);
        const PressSplit split = window.takeSplit();
        const Percentiles rowChange = percentilesOf(split.rowChange);
        const Percentiles paint = percentilesOf(split.paint);
        const Percentiles processor = percentilesOf(split.processor);
        const Percentiles runQueue = percentilesOf(split.runQueue);
        reportValue(QStringLiteral("idle"), label, QStringLiteral("row_change_p50_us"),
                    rowChange.p50);
        reportValue(QStringLiteral("idle"), label, QStringLiteral("paint_p50_us"), paint.p50);
        reportValue(QStringLiteral("idle"), label, QStringLiteral("press_cpu_p50_us"),
                    processor.p50);
        reportValue(QStringLiteral("idle"), label, QStringLiteral("press_cpu_p99_us"),
                    processor.p99);
        reportValue(QStringLiteral("idle"), label, QStringLiteral("press_runqueue_p50_us"),
                    runQueue.p50);
        reportValue(QStringLiteral("idle"), label, QStringLiteral("press_runqueue_p99_us"),
                    runQueue.p99);
    }
}

} // namespace bench
