#pragma once
// What the server counts for its administrator, in Prometheus' model (docs/operations.md
// lists each metric): calls by method and outcome, their durations per method, open
// connections, connections refused before their welcome, database failures, failed
// accepts, the workers' queues, the build and the process's own figures
// (processmetrics.h). Every series of a known method, outcome and refusal cause is there at
// 0 from the start, so the first of each shows in increase() and rate(). Counting a call
// costs a few atomic operations: each worker
// thread keeps the series it has used, so the registry's lock is taken only the first time a thread
// sees a method and outcome. Thread-safe.
#include "calls/remotedatamodule.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <string>

namespace prometheus {
class Counter;
class Gauge;
template <typename T> class Family;
class Histogram;
class Registry;
} // namespace prometheus

namespace appserver::metrics {

namespace detail {
class ProcessMetrics;
} // namespace detail

class ServerMetrics {
public:
    // The method label of a name the desk's module does not have: desks choose method
    // names, and each label value is a series the server keeps for good.
    static constexpr const char* kOtherMethod = "outro";

    // knownMethods: the names the modules offer (ModuleRegistry::methodNames).
    explicit ServerMetrics(const QStringList& knownMethods = {});
    ~ServerMetrics();
    ServerMetrics(const ServerMetrics&) = delete;
    ServerMetrics& operator=(const ServerMetrics&) = delete;

    // One answered call of the connection's module: counted under the method's name when
    // the module has it, under kOtherMethod otherwise; "ok" or the error class; how long
    // it took.
    void countCall(const calls::RemoteDataModule& module, const QString& method,
                   const QString& outcome, qint64 nanoseconds);
    // A connection ended before its welcome, by the error class it was told.
    void countRefusal(const QString& errorClass);
    // A credential refused at the hello or a call refused its branch, by cause
    // (deskaccess.h); never by desk, so the series stay few.
    void countAccessRefusal(const char* cause);
    // An accept() that failed (no descriptor free), on either listening address.
    void countAcceptFailure();

    // The gauges, set by whoever reads them just before a scrape.
    void setOpenConnections(int open);
    void setQueueDepth(int worker, int waiting);
    void setDatabaseUp(bool up);
    // Reads the process's figures; on the one thread that serves the scrapes.
    void sampleProcess();
    // The TLS certificate's expiry; the series exists only once set (a server with TLS).
    void setCertificateExpiry(const QDateTime& expiry);

    // Every metric in Prometheus' text exposition format.
    std::string exposition() const;

private:
    const quint64 id_;
    std::shared_ptr<prometheus::Registry> registry_;
    prometheus::Family<prometheus::Counter>& calls_;
    prometheus::Family<prometheus::Histogram>& durations_;
    prometheus::Family<prometheus::Counter>& refusals_;
    prometheus::Family<prometheus::Counter>& accessRefusals_;
    prometheus::Counter& databaseFailures_;
    prometheus::Gauge& openConnections_;
    prometheus::Family<prometheus::Gauge>& queueDepth_;
    prometheus::Gauge& databaseUp_;
    prometheus::Family<prometheus::Gauge>& certificateExpiry_;
    prometheus::Counter& acceptFailures_;
    std::unique_ptr<detail::ProcessMetrics> process_;
};

} // namespace appserver::metrics
