/*
 * Restricts the driver to one CPU and remembers which CPU its peers should take. The choice lives
 * in two file-level variables that applyPlacement sets and that pinPeer and placementSuffix read,
 * so it has to be applied before peers are started or lines are labelled.
 */
#include "placement.h"

#include <sched.h>

#include <stdexcept>
#include <vector>

namespace bench {

namespace {

// Stays -1 under the scheduler's own placement, which makes pinPeer do nothing.
int peerCpu = -1;
QString suffix;

std::vector<int> allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) {
        throw std::runtime_error("sched_getaffinity failed");
    }
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            cpus.push_back(cpu);
        }
    }
    return cpus;
}

void pinTo(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    ::sched_setaffinity(0, sizeof set, &set);
}

} // namespace

bool parsePlacement(const QString& text, Placement& placement) {
    if (text == QLatin1String("--placement=escalonador")) {
        placement = Placement::Scheduler;
    } else if (text == QLatin1String("--placement=1cpu")) {
        placement = Placement::OneCpu;
    } else if (text == QLatin1String("--placement=2cpus")) {
        placement = Placement::TwoCpus;
    } else {
        return false;
    }
    return true;
}

void applyPlacement(Placement placement) {
    if (placement == Placement::Scheduler) {
        return;
    }
    // Read before pinning, which would shrink the allowed set to one CPU. With CPUs 2, 3 and 5
    // allowed, the driver takes 2 and the peers take 2 for 1cpu or 3 for 2cpus.
    const std::vector<int> cpus = allowedCpus();
    if (placement == Placement::TwoCpus && cpus.size() < 2) {
        throw std::runtime_error("--placement=2cpus needs two CPUs");
    }
    pinTo(cpus[0]);
    peerCpu = placement == Placement::OneCpu ? cpus[0] : cpus[1];
    suffix = placement == Placement::OneCpu ? QStringLiteral("@1cpu") : QStringLiteral("@2cpus");
}

void pinPeer() {
    if (peerCpu >= 0) {
        pinTo(peerCpu);
    }
}

QString placementSuffix() {
    return suffix;
}

} // namespace bench
