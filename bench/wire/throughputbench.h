#pragma once
// Server throughput: calls per second from 1, 16 and 64 bare clients, each sending its
// next call when the answer arrives, against the real server (with its default settings,
// and with its workers polling 50 µs before they sleep) and against an echo server with
// the same thread model answering the same bytes, measured in alternating rounds. The measuring
// pieces are shared with the PostgreSQL variant (pgthroughputbench.h).
#include "benchdata.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <chrono>
#include <vector>

namespace bench {

inline constexpr std::array<int, 3> kThroughputClients{1, 16, 64};
inline constexpr int kThroughputRounds = 3;

// One kind of call: the hello that opens each connection and the request it repeats.
struct Workload {
    QString name;
    QByteArray hello;
    QByteArray request;
};

// BENCH.rdmVazio's Vazio with one by-reference argument.
Workload emptyCallWorkload();
// GetSiglaComp for one flight, from a desk announcing dd/MM/yyyy and HH:mm:ss.
Workload breakdownWorkload(const Programme& programme, const FlightRef& flight);

// Calls per second that `clients` connections get through together in one round.
double callsPerSecond(quint16 port, const Workload& work, int clients,
                      std::chrono::milliseconds roundTime);

double median(std::vector<double> values);

// The server against an echo server answering the server's own reply bytes, in
// alternating rounds at each client count; one "NAME-CLIENTS" line under `bench` each.
// With a second server (the same one with its workers polling), its rounds alternate too,
// on "NAME-CLIENTS-sondagem-50us" lines.
void measureAgainstEcho(const QString& bench, quint16 serverPort, const Workload& work,
                        quint16 pollingPort = 0);

void runThroughputBench(const QString& sqliteFile);

} // namespace bench
