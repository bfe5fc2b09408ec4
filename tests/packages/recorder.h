#pragma once
// Shared by the loader test and its test module: the module's units write what they ran
// here, so the test still sees the finalizations after the module is closed, and the test
// names one step that is to raise.
#include <QStringList>

#include <string>
#include <vector>

#define RECORDER_EXPORT __attribute__((visibility("default")))

namespace recorder {

RECORDER_EXPORT std::vector<std::string>& Steps();
// The step that raises instead of completing; empty for none.
RECORDER_EXPORT std::string& FailingStep();
// Records the step, then raises std::runtime_error(step) when it is the failing one.
RECORDER_EXPORT void Step(const std::string& step);
// Forgets the steps and the failing step.
RECORDER_EXPORT void Reset();
// The steps so far, for comparing in tests.
RECORDER_EXPORT QStringList Recorded();

} // namespace recorder
