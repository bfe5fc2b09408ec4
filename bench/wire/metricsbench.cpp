/*
 * Starts two server children on the same database, one in each serve mode, and times the same
 * empty call on one connection to each. The samples are taken side by side, so drift of the
 * machine falls on both, and the two sets are compared at the median and at the 99th percentile.
 */
#include "metricsbench.h"

#include "childprocess.h"
#include "emptymodule.h"
#include "latency.h"
#include "report.h"

#include "datasnap/socketconnection.h"

#include <memory>

namespace bench {

namespace {

std::unique_ptr<datasnap::TSocketConnection> connectionTo(quint16 port) {
    auto connection = std::make_unique<datasnap::TSocketConnection>();
    connection->SetServerName(kEmptyModule);
    connection->SetHost(QStringLiteral("127.0.0.1"));
    connection->SetPort(port);
    return connection;
}

} // namespace

void runMetricsBench(const QString& sqliteFile) {
    ChildProcess counted({QStringLiteral("serve-metrics"), sqliteFile});
    ChildProcess plain({QStringLiteral("serve"), sqliteFile});
    const auto withMetrics = connectionTo(counted.port());
    const auto without = connectionTo(plain.port());
    QString company = QStringLiteral("0001");
    // Builds a callable for one connection. It keeps references to the connection and to company,
    // so both must outlive the sampling; company is a variable because the call takes it by
    // reference.
    const auto callOn = [&company](datasnap::TSocketConnection& connection) {
        return [&connection, &company] {
            connection.AppServer().Call(kEmptyMethod, {datasnap::ByRef(company)});
        };
    };

    // The result is dropped, so first-call costs stay out of the percentiles.
    sampleSideBySide(2, 500, callOn(*withMetrics), callOn(*without)); // warm-up
    const SideBySide samples = sampleSideBySide(20, 500, callOn(*withMetrics), callOn(*without));
    const Percentiles measured = percentilesOf(samples.measured);
    const Percentiles baseline = percentilesOf(samples.baseline);
    reportRatio(QStringLiteral("metrics"), QStringLiteral("vazio"), QStringLiteral("p50_us"),
                measured.p50, baseline.p50);
    reportRatio(QStringLiteral("metrics"), QStringLiteral("vazio"), QStringLiteral("p99_us"),
                measured.p99, baseline.p99);
}

} // namespace bench
