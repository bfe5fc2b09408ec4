// A shared library with exports, but none of a module's.
#include "packages/packageinfo.h"

extern "C" PKG_EXPORT int Answer() {
    return 42;
}
