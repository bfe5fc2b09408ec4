#include "velmora/environment.h"

namespace velmora {

namespace {
Environment& current() {
    static Environment environment;
    return environment;
}
} // namespace

void SetEnvironment(const Environment& environment) {
    current() = environment;
}

const Environment& CurrentEnvironment() {
    return current();
}

} // namespace velmora
