/*
 * Compares an empty call through the full client and server with a bare exchange of the same
 * bytes. Two child processes answer, one as the real server and one as the ping-pong peer, and
 * both are sampled side by side before their percentiles are reported as ratios.
 */
#include "callbench.h"

#include "childprocess.h"
#include "emptymodule.h"
#include "latency.h"
#include "rawclient.h"
#include "report.h"

#include "datasnap/socketconnection.h"
#include "wire/frame.h"
#include "wire/message.h"

namespace bench {

void runCallBench(const QString& sqliteFile) {
    ChildProcess server({QStringLiteral("serve"), sqliteFile});
    // An id of the size the measured calls reach, so both sides send the same bytes.
    const QByteArray request = frameOf(wire::CallRequest{1000, kEmptyMethod, {"0001"}, {0}});
    // The reply is captured before the second peer starts, because its bytes are that peer's
    // argument.
    const QByteArray reply = answerTo(server.port(), deskHello(kEmptyModule), request);
    ChildProcess floor({QStringLiteral("pingpong"), QString::fromLatin1(reply.toHex())});

    datasnap::TSocketConnection connection;
    connection.SetServerName(kEmptyModule);
    connection.SetHost(QStringLiteral("127.0.0.1"));
    connection.SetPort(server.port());
    RawClient bare(floor.port());
    QString company = QStringLiteral("0001");
    const auto call = [&] {
        connection.AppServer().Call(kEmptyMethod, {datasnap::ByRef(company)});
    };
    const auto pingPong = [&] { bare.exchange(request); };

    // These samples are dropped; the next line repeats the run with the same lambdas and clients.
    sampleSideBySide(2, 500, call, pingPong); // warm-up: connection, caches, frequency
    const SideBySide samples = sampleSideBySide(20, 500, call, pingPong);
    const Percentiles measured = percentilesOf(samples.measured);
    const Percentiles baseline = percentilesOf(samples.baseline);
    // Both sizes go into the label, so results for different message sizes stay apart.
    const QString label = QStringLiteral("vazio-%1B-%2B").arg(request.size()).arg(reply.size());
    reportRatio(QStringLiteral("call"), label, QStringLiteral("p50_us"), measured.p50,
                baseline.p50);
    reportRatio(QStringLiteral("call"), label, QStringLiteral("p99_us"), measured.p99,
                baseline.p99);
}

} // namespace bench
