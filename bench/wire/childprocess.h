#pragma once
// A peer of a benchmark: this same executable started again in one of its serving modes.
// It listens on a free loopback port, dies with the benchmark (parent-death signal) and
// is stopped with SIGTERM when the object goes away.
#include <QProcess>
#include <QStringList>

namespace bench {

class ChildProcess {
public:
    // `environment` adds NAME=VALUE entries to the benchmark's own; throws
    // std::runtime_error when the peer does not start.
    explicit ChildProcess(const QStringList& arguments, const QStringList& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    quint16 port() const { return port_; }
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
    quint16 port_ = 0;
};

// Resident set of a process in KiB (/proc); 0 when unreadable.
qint64 residentKiB(qint64 pid);
// Processor time a process has used, user and system together, in ms (/proc); 0 when
// unreadable. With Reaped::Included, also that of its children it has waited for.
enum class Reaped { Excluded, Included };
double cpuMs(qint64 pid, Reaped reaped = Reaped::Excluded);
// The processes a process has started and not yet waited for (/proc); empty when unreadable.
QList<qint64> childrenOf(qint64 pid);

} // namespace bench
