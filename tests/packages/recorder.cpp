/*
 * Keeps the steps and the failing step in function-local statics, built on first use and handed
 * out by reference.
 */
#include "recorder.h"

#include <stdexcept>

namespace recorder {

std::vector<std::string>& Steps() {
    static std::vector<std::string> steps;
    return steps;
}

std::string& FailingStep() {
    static std::string step;
    return step;
}

void Step(const std::string& step) {
    // Recorded before the check, so a step that raises is in the list too.
    Steps().push_back(step);
    if (step == FailingStep()) {
        throw std::runtime_error(step);
    }
}

void Reset() {
    Steps().clear();
    FailingStep().clear();
}

QStringList Recorded() {
    QStringList steps;
    for (const std::string& step : Steps()) {
        steps << QString::fromStdString(step);
    }
    return steps;
}

} // namespace recorder
