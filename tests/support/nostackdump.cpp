// Linked into every test: QtTest's crash handler forks a debugger from inside the signal
// handler to print the stacks, and after a crash inside malloc (heap corruption) that fork
// waits for the heap's lock forever, so the test hangs instead of failing. This turns the
// dump off before main() however the test is started (CTest, a script, by hand), so a
// crash ends the test at once with its signal. QTEST_DISABLE_STACK_DUMP=0 in the
// environment asks for the dump again.
#include <cstdlib>

namespace {

struct StackDumpOff {
    StackDumpOff() { ::setenv("QTEST_DISABLE_STACK_DUMP", "1", 0); }
};

const StackDumpOff stackDumpOff;

} // namespace
