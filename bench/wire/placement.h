#pragma once
// Where the benchmark and its peers run. On a virtual machine the floor itself moves with
// placement (a wake-up on another CPU costs more than on the same one), so a latency figure
// is reported for each: the scheduler's own, everything on one CPU, and the driver and its
// peers on two CPUs. The CPUs are the first of those the process may use (taskset).
#include <QString>

namespace bench {

enum class Placement { Scheduler, OneCpu, TwoCpus };

// "--placement=escalonador|1cpu|2cpus"; false when the text names no placement.
bool parsePlacement(const QString& text, Placement& placement);

// Pins this process (and so the threads it starts) and records the peers' CPU.
void applyPlacement(Placement placement);

// Runs in a peer between fork and exec: pins it to the peers' CPU, if one was chosen.
void pinPeer();

// What report lines add to their label: empty for the scheduler's own placement.
QString placementSuffix();

} // namespace bench
