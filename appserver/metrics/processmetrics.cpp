/*
 * Registers a counter and five gauges about the process and refreshes them on each call of sample.
 * The figures come from /proc/self, the system clocks and the descriptor limit. What cannot be
 * read is skipped, so its metric keeps the last value. The metrics live in the registry and are
 * held here by reference, so the registry must outlive this object.
 */
#include "metrics/processmetrics.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <prometheus/counter.h>
#include <prometheus/gauge.h>
#include <prometheus/registry.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace appserver::metrics::detail {

namespace {

prometheus::Gauge& gauge(prometheus::Registry& registry, const char* name, const char* help) {
    return prometheus::BuildGauge().Name(name).Help(help).Register(registry).Add({});
}

QByteArray readAll(const char* path) {
    QFile file(QString::fromLatin1(path));
    // A file that cannot be opened reads as empty; statFields then finds no parenthesis and
    // returns an empty list, which sample passes over.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of /proc/self/stat after the command name, which may hold blanks: the
// first of them (the state) is field 3 of proc(5).
QList<QByteArray> statFields() {
    const QByteArray stat = readAll("/proc/self/stat");
    // The last parenthesis is sought because the name may contain one itself: "7 (a) b) S 1"
    // yields "S" and "1". Two characters are skipped, the parenthesis and the blank after it.
    const qsizetype end = stat.lastIndexOf(')');
    return end < 0 ? QList<QByteArray>() : stat.mid(end + 2).trimmed().split(' ');
}

// The clock's time at boot: now less the time since boot. From the clocks rather than
// /proc/stat, which the service's /proc (ProcSubset=pid) does not show.
double bootTime() {
    timespec now{};
    timespec sinceBoot{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    // The nanosecond difference may be negative and still adds up: 10.2 s less 4.7 s is 6 + (-0.5)
    // = 5.5.
    return double(now.tv_sec - sinceBoot.tv_sec) + double(now.tv_nsec - sinceBoot.tv_nsec) / 1e9;
}

} // namespace

ProcessMetrics::ProcessMetrics(prometheus::Registry& registry)
    : cpuSeconds_(prometheus::BuildCounter()
                      .Name("process_cpu_seconds_total")
                      .Help("Tempo de processador usado pelo processo (usuário e sistema), em "
                            "segundos.")
                      .Register(registry)
                      .Add({})),
      residentBytes_(gauge(registry, "process_resident_memory_bytes",
                           "Memória residente do processo, em bytes.")),
      virtualBytes_(gauge(registry, "process_virtual_memory_bytes",
                          "Memória virtual do processo, em bytes.")),
      openDescriptors_(gauge(registry, "process_open_fds", "Descritores de arquivo abertos.")),
      maxDescriptors_(gauge(registry, "process_max_fds",
                            "Limite de descritores de arquivo abertos (RLIMIT_NOFILE).")),
      startTime_(gauge(registry, "process_start_time_seconds",
                       "Início do processo, em segundos desde 1970 (UTC).")) {}

void ProcessMetrics::sample() {
    // proc(5): utime 14, stime 15, starttime 22, vsize 23, rss 24; the list starts at 3.
    const QList<QByteArray> fields = statFields();
    // A field's index is its proc(5) number less 3, so utime, 14, is at 11 and rss, 24, at 21; the
    // last one needs 22 entries.
    if (fields.size() >= 22) {
        const double ticks = double(::sysconf(_SC_CLK_TCK));
        const double cpu = (fields[11].toDouble() + fields[12].toDouble()) / ticks;
        // A counter can only be raised, so just the growth since the last sample is added:
        // readings of 2.0 and then 2.5 seconds add 2.0 and 0.5.
        if (cpu > cpuCounted_) {
            cpuSeconds_.Increment(cpu - cpuCounted_);
            cpuCounted_ = cpu;
        }
        // The start is given in clock ticks since boot: 5000 ticks at 100 per second is 50 s after
        // boot.
        startTime_.Set(bootTime() + fields[19].toDouble() / ticks);
        virtualBytes_.Set(fields[20].toDouble());
        // rss counts pages: 1000 pages of 4096 bytes are 4096000 bytes.
        residentBytes_.Set(fields[21].toDouble() * double(::sysconf(_SC_PAGESIZE)));
    }
    openDescriptors_.Set(double(QDir(QStringLiteral("/proc/self/fd"))
                                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                                    .size()));
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        // No limit is shown as -1, since RLIM_INFINITY as a number would look like a huge real
        // limit.
        maxDescriptors_.Set(limit.rlim_cur == RLIM_INFINITY ? -1 : double(limit.rlim_cur));
    }
}

} // namespace appserver::metrics::detail
