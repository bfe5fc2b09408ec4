/*
 * Holds one set of connection names for the whole process; setting it overwrites the object that
 * earlier returned references point to.
 */
#include "velmora/datamodule.h"

namespace velmora {

namespace {
DataModuleGeral& current() {
    static DataModuleGeral module;
    return module;
}
} // namespace

void SetDtmDBGeral(const DataModuleGeral& module) {
    current() = module;
}

const DataModuleGeral& dtmDBGeral() {
    return current();
}

} // namespace velmora
