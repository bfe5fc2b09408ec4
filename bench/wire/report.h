#pragma once
// The benchmark's output: one tab-separated line per figure, read by scripts/bench for
// the table and the plots of docs/performance.md.
//   bench  case  metric  measured  baseline  ratio
#include <QString>

namespace bench {

void reportRatio(const QString& bench, const QString& label, const QString& metric, double measured,
                 double baseline);
// A figure without a baseline (sizes, memory).
void reportValue(const QString& bench, const QString& label, const QString& metric, double value);

} // namespace bench
